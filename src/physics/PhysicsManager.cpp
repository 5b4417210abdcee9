#include "physics/PhysicsManager.h"

namespace nox
{
PhysicsManager::PhysicsManager()
{
}

PhysicsManager::~PhysicsManager()
{
}
} // namespace nox
