// The HeroControl inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void HeroControlInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
