/*
 * Fills a material's table of texture pointers from an XML document and hands the pointers out by
 * map role. Load reads the file and passes it to Parse, which feeds each child of the root to
 * ParseElement; that matches the element's name against a table and requests the texture from the
 * texture manager. The texture manager has to exist by then, otherwise the elements are skipped
 * and the roles stay empty. Keep later repeats the 2D requests by name to extend the textures'
 * lifetime.
 */
#include "graphics/Material.h"

#include "core/AssetFile.h"
#include "core/FileLimits.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <tinyxml2.h>

namespace nox
{
namespace
{
struct MapElement
{
    const char* name;
    MapType type;
};

// Element names are compared exactly, case included. The order of rows is free because each one
// carries its own role.
const MapElement kMapElements[] = {
    {"ColorMap", NOX_SHADER_MAPTYPE_COLOR},       {"EmissiveMap", NOX_SHADER_MAPTYPE_EMISSIVE},
    {"SpecularMap", NOX_SHADER_MAPTYPE_SPECULAR}, {"NormalMap", NOX_SHADER_MAPTYPE_NORMAL},
    {"DissolveMap", NOX_SHADER_MAPTYPE_DISSOLVE}, {"EnvironmentMap", NOX_SHADER_MAPTYPE_ENVIRONMENT},
    {"RandomMap", NOX_SHADER_MAPTYPE_RANDOM},     {"GlossMap", NOX_SHADER_MAPTYPE_GLOSS},
};
static_assert(sizeof(kMapElements) / sizeof(kMapElements[0]) == kMaterialMapCount, "one element per map role");
} // namespace

Material::Material() : mMaps(), mKeep(false), mReportedMissing(0), mMapElements(0)
{
}

bool Material::FirstMissing(MapType type)
{
    const unsigned int bit = 1u << static_cast<unsigned int>(type);
    // Each role has its own bit, so role value 3 tests and sets mask 8. Values outside the map
    // roles answer false and are not recorded.
    if (type < 0 || type >= kMaterialMapCount || (mReportedMissing & bit) != 0)
        return false;
    mReportedMissing |= bit;
    return true;
}

void Material::Load(const std::string& name, bool keep)
{
    mKeep = keep;
    mResourceName = name;
    tinyxml2::XMLDocument document;
    if (!ReadAssetXML(NOX_PATH_MATERIALS, name, document, "Material::Load"))
    {
        NOX_LOG(2) << "Material::Load | Failed to load file " << name << std::endl;
        return;
    }
    Parse(document);
}

void Material::Parse(const tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root)
    {
        NOX_LOG(2) << "Material::Load | Trying to load invalid element" << std::endl;
        return;
    }
    // An element without text gives a null GetText, which must become "" before it can be turned
    // into a std::string.
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        ParseElement(child->Name(), child->GetText() ? child->GetText() : "");
}

void Material::ParseElement(const std::string& elementName, const std::string& text)
{
    TextureManager* textures = System::Instance()->mTextureManager;
    if (!textures)
        return;
    for (const MapElement& element : kMapElements)
    {
        if (elementName != element.name)
            continue;
        // Each map loads a texture: a file naming a flood of them gets the first few.
        if (mMapElements++ >= limits::kMaxNamedResources)
        {
            // The counter was already incremented by the test above, so it equals the limit plus
            // one only at the first rejected element. With a limit of 4, the fifth map element
            // logs and the sixth is dropped silently. Repeated elements for one role count too.
            if (mMapElements == limits::kMaxNamedResources + 1)
                NOX_LOG(1) << "Material::ParseElement | " << mResourceName << " names more than "
                           << limits::kMaxNamedResources << " maps; the rest are ignored" << std::endl;
            return;
        }
        // Environment maps are requested as kept whatever mKeep says; the other roles follow the
        // material's own flag.
        mMaps[element.type] = element.type == NOX_SHADER_MAPTYPE_ENVIRONMENT ? textures->LoadCubeMap(text, true)
                                                                             : textures->LoadResource(text, mKeep);
        return;
    }
}

void Material::Keep()
{
    mKeep = true;
    TextureManager* textures = System::Instance()->mTextureManager;
    if (!textures)
        return;
    for (int i = 0; i < kMaterialMapCount; ++i)
    {
        // Only the lifetime request matters here: the returned pointer is dropped and mMaps stays
        // unchanged. Cube maps are skipped because ParseElement already requested them as kept.
        if (mMaps[i] && i != NOX_SHADER_MAPTYPE_ENVIRONMENT)
            textures->LoadResource(mMaps[i]->mResourceName, true);
    }
}

Texture* Material::GetTexture(MapType type) const
{
    return type >= 0 && type < kMaterialMapCount ? mMaps[type] : nullptr;
}
} // namespace nox
