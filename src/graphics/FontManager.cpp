#include "graphics/FontManager.h"

namespace nox
{
FontManager::FontManager() : ResourceManager<Font>("FontManager")
{
}

FontManager::~FontManager()
{
}

Font* FontManager::LoadResource(const std::string& name, bool keep)
{
    const bool known = HasResource(name);
    Font* font = ResourceManager<Font>::LoadResource(name, keep);
    if (known && keep && font && !font->IsKept())
        font->Keep();
    return font;
}

Font* FontManager::CreateResource(const std::string& name, bool keep)
{
    Font* font = new Font();
    font->Load(name, keep);
    return font;
}
} // namespace nox
