// STAND-IN: the font manager and its resource type, a bitmap font for text.
//
// The manager has its final name, its place in the System and the resource-manager
// behaviour (load on first request, freed at the next state change unless kept), so
// callers can request resources by name now. The resource itself loads nothing yet and
// reports nothing: the renderer replaces Font with the real type that reads its file
// from the fonts folder (NOX_PATH_FONTS).
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class Font : public Resource
{
};

class FontManager : public ResourceManager<Font>
{
public:
    FontManager();
    ~FontManager() override;

    // A new, empty font named `name`; never null.
    Font* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
