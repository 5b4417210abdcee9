// The Door inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void DoorInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
