// A material: up to eight textures by role (colour, emissive, specular, normal, dissolve,
// random, environment cube map, gloss), read from a small XML file in the materials
// folder. A program binds them to its sampler slots (Shader::SetMaterial).
//
// A material owns none of its textures; the texture manager does, and releases a 2D
// texture with the state that loaded it unless the material was kept. Cube maps are
// always kept. Materials are resources of the MaterialManager.
#pragma once

#include "core/Resource.h"
#include "graphics/ShaderSlots.h"

#include <cstddef>
#include <string>

namespace tinyxml2
{
class XMLDocument;
}

namespace nox
{
class Texture;

class Material : public Resource
{
public:
    Material();

    // Reads "assets\materials\" + name: one child element of the root per map, the text
    // the texture's name. A file that cannot be read (missing, or a name outside the
    // assets tree) logs "Material::Load | Failed to load file <name>" at level 2, a
    // document without a root "Material::Load | Trying to load invalid element"; the
    // material then has no maps. 2D textures are requested with the material's `keep`.
    void Load(const std::string& name, bool keep);
    // Reads a material document; what Load does once the file is read.
    void Parse(const tinyxml2::XMLDocument& document);
    // One setting: "ColorMap", "EmissiveMap", "SpecularMap", "NormalMap", "DissolveMap",
    // "RandomMap", "GlossMap" (2D textures) or "EnvironmentMap" (a cube map). A map given
    // twice takes the later texture; other names are ignored without a message. Map
    // elements past limits::kMaxNamedResources are ignored (one level-1 line).
    void ParseElement(const std::string& elementName, const std::string& text);

    // Makes a material that was loaded for one state a kept one: its 2D textures are
    // requested again as kept, so they outlive the state as the material now does.
    void Keep();

    // The texture of a map role, or null when the material has none (or `type` is not a
    // map role).
    Texture* GetTexture(MapType type) const;
    bool IsKept() const { return mKeep; }

    // True the first time a program finds the map of `type` missing. A material whose file
    // failed lacks every map, and a program samples it in every frame: the missing map is
    // asserted once, not once per draw.
    bool FirstMissing(MapType type);

    Texture* mMaps[kMaterialMapCount];
    bool mKeep;

private:
    // One bit per map role already found missing.
    unsigned int mReportedMissing;
    // Map elements read; past limits::kMaxNamedResources they are ignored.
    std::size_t mMapElements;
};
} // namespace nox
