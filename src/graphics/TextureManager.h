// STAND-IN: the texture manager and its resource type, an image for the renderer.
//
// The manager has its final name, its place in the System and the resource-manager
// behaviour (load on first request, freed at the next state change unless kept), so
// callers can request resources by name now. The resource itself loads nothing yet and
// reports nothing: the renderer replaces Texture with the real type that reads its file
// from the textures folder (NOX_PATH_TEXTURES).
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class Texture : public Resource
{
};

class TextureManager : public ResourceManager<Texture>
{
public:
    TextureManager();
    ~TextureManager() override;

    // A new, empty texture named `name`; never null.
    Texture* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
