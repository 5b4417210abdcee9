// The Spawner inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void SpawnerInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
