// The font manager: bitmap fonts from the fonts folder, by name, with the manager
// template's lifetime rules (per state unless kept). A font's page image comes from the
// texture manager, which must exist first.
#pragma once

#include "core/ResourceManager.h"
#include "graphics/Font.h"

#include <string>

namespace nox
{
class FontManager : public ResourceManager<Font>
{
public:
    FontManager();
    ~FontManager() override;

    // A state's font that becomes kept takes its page texture along.
    void OnKept(Font* font) override;

    // A new font read from `name`; never null.
    Font* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
