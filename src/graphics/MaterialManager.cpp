#include "graphics/MaterialManager.h"

namespace nox
{
MaterialManager::MaterialManager() : ResourceManager<Material>("MaterialManager")
{
}

MaterialManager::~MaterialManager()
{
}

Material* MaterialManager::LoadResource(const std::string& name, bool keep)
{
    const bool known = HasResource(name);
    Material* material = ResourceManager<Material>::LoadResource(name, keep);
    if (known && keep && material && !material->IsKept())
        material->Keep();
    return material;
}

Material* MaterialManager::CreateResource(const std::string& name, bool keep)
{
    Material* material = new Material();
    material->Load(name, keep);
    return material;
}
} // namespace nox
