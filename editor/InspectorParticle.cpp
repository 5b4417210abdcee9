// The Particle inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void ParticleInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
