/*
 * Supplies the resource manager template with its material-specific steps: creating and loading a
 * material, and passing on a change to kept.
 */
#include "graphics/MaterialManager.h"

namespace nox
{
MaterialManager::MaterialManager() : ResourceManager<Material>("MaterialManager")
{
}

MaterialManager::~MaterialManager()
{
}

void MaterialManager::OnKept(Material* material)
{
    material->Keep();
}

Material* MaterialManager::CreateResource(const std::string& name, bool keep)
{
    Material* material = new Material();
    material->Load(name, keep);
    return material;
}
} // namespace nox
