// The particle-system manager: the resource manager of particle-system descriptions
// (ParticleSystem), read from "assets\particlesystems\" on first request by name.
//
// Created by System::Init after the material manager and deleted by System::Shutdown.
// Emitters, the level loader's preload and the editor request systems by file name; one
// name is read once. A system belongs to the state that loaded it unless loaded as kept.
#pragma once

#include "core/ResourceManager.h"
#include "graphics/ParticleSystem.h"

#include <string>

namespace nox
{
class ParticleSystemManager : public ResourceManager<ParticleSystem>
{
public:
    ParticleSystemManager();
    ~ParticleSystemManager() override;

    // A particle system with the defaults, loaded from the file `name`; never null.
    ParticleSystem* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
