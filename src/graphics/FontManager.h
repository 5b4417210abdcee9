// The font manager: bitmap fonts from the fonts folder, by name, with the manager
// template's lifetime rules (per state unless kept). A font's page image comes from the
// texture manager, which must exist first.
#pragma once

#include "graphics/Font.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class FontManager : public ResourceManager<Font>
{
public:
    FontManager();
    ~FontManager() override;

    // As the template does; a per-state font requested with `keep` becomes kept together
    // with its page texture.
    Font* LoadResource(const std::string& name, bool keep) override;

    // A new font read from `name`; never null.
    Font* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
