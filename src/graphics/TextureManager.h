// The texture manager: 2D textures and cube maps from the textures folder, by name.
//
// 2D textures and cube maps share one name space: whichever kind is requested first under
// a name is what every later request for that name gets. Resources follow the manager
// template's lifetime rules (per state unless kept). Created by System::Init after the
// renderer, whose context must be current while textures load; deleted before it.
#pragma once

#include "core/ResourceManager.h"
#include "graphics/Texture.h"

#include <string>

namespace nox
{
class TextureManager : public ResourceManager<Texture>
{
public:
    TextureManager();
    ~TextureManager() override;

    // A new 2D texture loaded from `name` (or a cube map, when LoadCubeMap asks); never
    // null, the white texture when the file failed.
    Texture* CreateResource(const std::string& name, bool keep) override;

    // The texture registered under `name` whatever its kind; otherwise a new cube map from
    // the face files name + "0" to "5", kept unless `keep` is false. Never null.
    Texture* LoadCubeMap(const std::string& name, bool keep);
    // The texture registered under `name`, or null; never loads, never logs.
    Texture* GetCubeMap(const std::string& name);

private:
    bool mNextIsCubeMap;
};
} // namespace nox
