/*
 * Builds fonts on request for the resource manager template and upgrades a font's page texture
 * when it becomes kept.
 */
#include "graphics/FontManager.h"

namespace nox
{
FontManager::FontManager() : ResourceManager<Font>("FontManager")
{
}

FontManager::~FontManager()
{
}

void FontManager::OnKept(Font* font)
{
    font->Keep();
}

Font* FontManager::CreateResource(const std::string& name, bool keep)
{
    Font* font = new Font();
    font->Load(name, keep);
    return font;
}
} // namespace nox
