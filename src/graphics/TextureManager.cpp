#include "graphics/TextureManager.h"

namespace nox
{
TextureManager::TextureManager() : ResourceManager<Texture>("TextureManager")
{
}

TextureManager::~TextureManager()
{
}

Texture* TextureManager::CreateResource(const std::string&, bool)
{
    return new Texture();
}
} // namespace nox
