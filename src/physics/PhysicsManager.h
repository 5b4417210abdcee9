// The physics service owned by the System.
#pragma once

namespace nox
{
class PhysicsManager
{
public:
    PhysicsManager();
    ~PhysicsManager();
    PhysicsManager(const PhysicsManager&) = delete;
    PhysicsManager& operator=(const PhysicsManager&) = delete;
};
} // namespace nox
