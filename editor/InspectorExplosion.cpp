// The Explosion inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void ExplosionInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
