// The ControlPoint inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void ControlPointInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
