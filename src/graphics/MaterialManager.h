// The material manager: materials from the materials folder, by name, with the manager
// template's lifetime rules (per state unless kept). A material's textures come from the
// texture manager, which must exist first.
#pragma once

#include "core/ResourceManager.h"
#include "graphics/Material.h"

#include <string>

namespace nox
{
class MaterialManager : public ResourceManager<Material>
{
public:
    MaterialManager();
    ~MaterialManager() override;

    // A state's material that becomes kept takes its textures along.
    void OnKept(Material* material) override;

    // A new material loaded from `name`, its 2D textures requested with `keep`; never null.
    Material* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
