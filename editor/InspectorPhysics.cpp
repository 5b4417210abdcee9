// The Physics inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void PhysicsInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
