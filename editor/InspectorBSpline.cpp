// The BSpline inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void BSplineInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
