// The Light inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void LightInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
