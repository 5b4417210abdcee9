// The RandomResize inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void RandomResizeInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
