// The Scaling inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void ScalingInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
