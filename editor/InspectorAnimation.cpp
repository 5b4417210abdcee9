// The Animation inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void AnimationInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
