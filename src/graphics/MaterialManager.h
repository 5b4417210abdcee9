// STAND-IN: the material manager and its resource type, the textures and shading values
// of a material file.
//
// The manager has its final name, its place in the System and the resource-manager
// behaviour (load on first request, freed at the next state change unless kept), so
// callers can request resources by name now. The resource itself loads nothing yet and
// reports nothing: the renderer replaces Material with the real type that reads its file
// from the materials folder (NOX_PATH_MATERIALS).
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class Material : public Resource
{
public:
    // Materials remember whether they were loaded as kept.
    bool mKeep = false;
};

class MaterialManager : public ResourceManager<Material>
{
public:
    MaterialManager();
    ~MaterialManager() override;

    // A new, empty material named `name`; never null.
    Material* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
