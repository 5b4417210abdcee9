// The material manager: materials from the materials folder, by name, with the manager
// template's lifetime rules (per state unless kept). A material's textures come from the
// texture manager, which must exist first.
#pragma once

#include "graphics/Material.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class MaterialManager : public ResourceManager<Material>
{
public:
    MaterialManager();
    ~MaterialManager() override;

    // As the template does; a per-state material requested with `keep` becomes kept
    // together with its textures.
    Material* LoadResource(const std::string& name, bool keep) override;

    // A new material loaded from `name`, its 2D textures requested with `keep`; never null.
    Material* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
