#include "graphics/FontManager.h"

namespace nox
{
FontManager::FontManager() : ResourceManager<Font>("FontManager")
{
}

FontManager::~FontManager()
{
}

Font* FontManager::CreateResource(const std::string&, bool)
{
    return new Font();
}
} // namespace nox
