// The LifeTime inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void LifeTimeInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
