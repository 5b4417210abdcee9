// The Pivoting inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void PivotingInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
