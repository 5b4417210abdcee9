// STAND-IN: the particle-system manager and its resource type, a particle system description.
//
// The manager has its final name, its place in the System and the resource-manager
// behaviour (load on first request, freed at the next state change unless kept), so
// callers can request resources by name now. The resource itself loads nothing yet and
// reports nothing: the renderer replaces ParticleSystem with the real type that reads its
// file from the particle-system folder (NOX_PATH_PARTICLESYSTEMS).
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class ParticleSystem : public Resource
{
};

class ParticleSystemManager : public ResourceManager<ParticleSystem>
{
public:
    ParticleSystemManager();
    ~ParticleSystemManager() override;

    // A new, empty particle system named `name`; never null.
    ParticleSystem* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
