/*
 * Creates particle systems on request by constructing one with defaults and loading the named
 * file; the keep flag plays no part.
 */
#include "graphics/ParticleSystemManager.h"

namespace nox
{
ParticleSystemManager::ParticleSystemManager() : ResourceManager<ParticleSystem>("ParticleSystemManager")
{
}

ParticleSystemManager::~ParticleSystemManager()
{
}

ParticleSystem* ParticleSystemManager::CreateResource(const std::string& name, bool)
{
    ParticleSystem* system = new ParticleSystem();
    system->Load(name);
    return system;
}
} // namespace nox
