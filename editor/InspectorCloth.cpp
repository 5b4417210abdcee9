// The Cloth inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void ClothInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
