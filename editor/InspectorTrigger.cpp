// The Trigger inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void TriggerInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
