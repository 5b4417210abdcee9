#include "graphics/ParticleSystemManager.h"

namespace nox
{
ParticleSystemManager::ParticleSystemManager() : ResourceManager<ParticleSystem>("ParticleSystemManager")
{
}

ParticleSystemManager::~ParticleSystemManager()
{
}

ParticleSystem* ParticleSystemManager::CreateResource(const std::string&, bool)
{
    return new ParticleSystem();
}
} // namespace nox
