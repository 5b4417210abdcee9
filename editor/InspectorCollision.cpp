// The Collision inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void CollisionInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
