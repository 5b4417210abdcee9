// The managers a physics scene runs on: the enumeration table, a physics manager with the
// engine's primitive and generator factories and an object manager with the component
// factories. The physics tests and the physics benchmarks build their worlds on these, so
// both measure and check the same set-up.
#pragma once

#include "core/EngineEnums.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "grid/GridManager.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"

namespace phystest
{
inline void MakePhysicsManagers()
{
    nox::System* system = nox::System::Instance();
    system->mStringToEnum = new nox::StringToEnum();
    RegisterEngineEnums();
    system->mPhysicsManager = new nox::PhysicsManager();
    system->mObjectManager = new nox::GameObjectManager();
    nox::RegisterEngineComponents();
    nox::RegisterForceGenerators();
    nox::RegisterSteerGenerators();
    nox::RegisterPrimitives();
}

// Objects go first: their components hand their generators and primitives back to the
// physics manager's factories.
inline void DeletePhysicsManagers()
{
    nox::System* system = nox::System::Instance();
    delete system->mObjectManager;
    system->mObjectManager = nullptr;
    delete system->mPhysicsManager;
    system->mPhysicsManager = nullptr;
    delete system->mGridManager;
    system->mGridManager = nullptr;
    delete system->mStringToEnum;
    system->mStringToEnum = nullptr;
}
} // namespace phystest
