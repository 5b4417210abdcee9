/*
 * Creates textures by name for the resource template; LoadCubeMap passes the wanted kind to
 * CreateResource through a member flag.
 */
#include "graphics/TextureManager.h"

namespace nox
{
TextureManager::TextureManager() : ResourceManager<Texture>("TextureManager"), mNextIsCubeMap(false)
{
}

TextureManager::~TextureManager()
{
}

Texture* TextureManager::CreateResource(const std::string& name, bool)
{
    Texture* texture = new Texture();
    const bool cubeMap = mNextIsCubeMap;
    // Cleared before loading, so the request covers this one texture and the next plain load is 2D
    // again.
    mNextIsCubeMap = false;
    texture->Load(name, cubeMap, Texture::kLevels);
    return texture;
}

Texture* TextureManager::LoadCubeMap(const std::string& name, bool keep)
{
    if (Texture* existing = GetCubeMap(name))
        return existing;
    mNextIsCubeMap = true;
    return LoadResource(name, keep);
}

Texture* TextureManager::GetCubeMap(const std::string& name)
{
    return HasResource(name) ? GetResource(name) : nullptr;
}
} // namespace nox
