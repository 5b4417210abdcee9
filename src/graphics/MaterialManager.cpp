#include "graphics/MaterialManager.h"

namespace nox
{
MaterialManager::MaterialManager() : ResourceManager<Material>("MaterialManager")
{
}

MaterialManager::~MaterialManager()
{
}

Material* MaterialManager::CreateResource(const std::string&, bool keep)
{
    Material* material = new Material();
    material->mKeep = keep;
    return material;
}
} // namespace nox
