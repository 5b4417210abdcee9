// The Fracture inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void FractureInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
