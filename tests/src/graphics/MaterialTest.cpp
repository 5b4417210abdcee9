// Materials: the default material's maps, the keep flag passed on to textures, the file's
// failures, and the name a material file may give.
#include "graphics/Material.h"

#include "graphics/Texture.h"
#include "support/ResourceWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using MaterialTest = test::ResourceWorld;

// The document is static so that the returned reference outlives the call. Each call parses into
// the same document and discards the previous content, so only the latest result may be used.
const tinyxml2::XMLDocument& Document(const char* text)
{
    static tinyxml2::XMLDocument document;
    document.Parse(text);
    return document;
}
} // namespace

TEST_F(MaterialTest, TheDefaultMaterialFillsEveryMapRole)
{
    const nox::Material* white = Materials().LoadResource("White.xml", true);
    EXPECT_TRUE(white->IsKept());
    for (int i = 0; i < nox::kMaterialMapCount; ++i)
    {
        SCOPED_TRACE(i);
        const nox::Texture* texture = white->GetTexture(static_cast<nox::MapType>(i));
        ASSERT_NE(nullptr, texture);
        EXPECT_TRUE(texture->IsInitialized());
        // The environment role alone holds a cube map; the other roles hold flat textures.
        EXPECT_EQ(i == nox::NOX_SHADER_MAPTYPE_ENVIRONMENT, texture->IsCubeMap());
    }
    // Depth lies outside the roles counted by kMaterialMapCount, as each of those has just been
    // found to hold a texture. GetTexture answers null for it.
    EXPECT_EQ(nullptr, white->GetTexture(nox::NOX_SHADER_MAPTYPE_DEPTH));
    // Kept with the material: a state change takes none of them.
    Textures().ChangeState();
    EXPECT_TRUE(Textures().HasResource("White.png"));
    EXPECT_TRUE(Textures().HasResource("Random.png"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(MaterialTest, AStatesMaterialLeavesWithItsTexturesUnlessAskedForAsKept)
{
    // The returned pointer is not stored, because the state change below removes this material.
    Materials().LoadResource("HexPillars.xml", false);
    EXPECT_TRUE(Textures().HasResource("HexPillars_Color.png"));
    // Textures go before materials, so between the two calls the material still points at textures
    // already dropped. Nothing may read its maps in that gap.
    Textures().ChangeState();
    Materials().ChangeState();
    EXPECT_FALSE(Textures().HasResource("HexPillars_Color.png"));
    // The cube map is always kept.
    EXPECT_TRUE(Textures().HasResource("Sky.png"));

    // Asked for again as kept, a state's material keeps its textures too, so none of its
    // pointers outlives what it points at.
    Materials().LoadResource("HexPillars.xml", false);
    const nox::Material* promoted = Materials().LoadResource("HexPillars.xml", true);
    EXPECT_TRUE(promoted->IsKept());
    Textures().ChangeState();
    Materials().ChangeState();
    // GetCubeMap serves here as a lookup by name, although this is a colour map. Comparing
    // pointers shows that the promoted material still refers to the texture the manager holds.
    EXPECT_EQ(promoted->GetTexture(nox::NOX_SHADER_MAPTYPE_COLOR), Textures().GetCubeMap("HexPillars_Color.png"));
}

TEST_F(MaterialTest, ElementsAreReadByNameAndBadFilesLeaveNoMaps)
{
    nox::Material material;
    // The root's name does not matter. The colour map is named twice and the later element wins,
    // so Black.png replaces White.png.
    material.Parse(Document("<Anything><Shininess>4</Shininess><ColorMap>White.png</ColorMap>"
                            "<ColorMap>Black.png</ColorMap><GlossMap/></Anything>"));
    EXPECT_EQ(Textures().GetCubeMap("Black.png"), material.GetTexture(nox::NOX_SHADER_MAPTYPE_COLOR));
    EXPECT_EQ(nullptr, material.GetTexture(nox::NOX_SHADER_MAPTYPE_EMISSIVE));
    // An empty map element asks for the texture "", which does not load: the white
    // texture stands in for it.
    ASSERT_NE(nullptr, material.GetTexture(nox::NOX_SHADER_MAPTYPE_GLOSS));
    EXPECT_TRUE(material.GetTexture(nox::NOX_SHADER_MAPTYPE_GLOSS)->IsInitialized());
    EXPECT_TRUE(material.GetTexture(nox::NOX_SHADER_MAPTYPE_GLOSS)->IsFallback());
    test::Caught().Clear();

    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
    };
    // A refused name gives two log lines, the refusal and then the ordinary load failure, but
    // still a single error box.
    const Case cases[] = {
        {"Missing.xml", {"Material::Load | Failed to load file Missing.xml"}},
        {"..\\config\\Editor.cfg",
         {"Material::Load | Refusing file name outside the assets folder: ..\\config\\Editor.cfg",
          "Material::Load | Failed to load file ..\\config\\Editor.cfg"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::Caught().Clear();
        // A failed load still returns a material, not null, so its maps can be asked for and each
        // comes back null.
        const nox::Material* loaded = Materials().LoadResource(c.name, false);
        for (int i = 0; i < nox::kMaterialMapCount; ++i)
            EXPECT_EQ(nullptr, loaded->GetTexture(static_cast<nox::MapType>(i)));
        for (const std::string& line : c.lines)
            EXPECT_EQ(1u, test::Count(test::LogFile(), line + "\n")) << line;
        EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
    }

    test::Caught().Clear();
    nox::Material rootless;
    // A comment parses as valid XML but leaves the document without a root element, which Parse
    // must report instead of following a null pointer.
    rootless.Parse(Document("<!-- no root -->"));
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Material::Load | Trying to load invalid element\n"));
    EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
}

TEST_F(MaterialTest, AFloodOfMapsLoadsTheFirstSixteenWithOneLine)
{
    std::string maps;
    for (int i = 0; i < 200; ++i)
        maps += "<ColorMap>Missing" + std::to_string(i) + ".png</ColorMap>";
    nox::Material material;
    // Parse is called directly, without a load by name, so the name that the warning quotes is set
    // by hand.
    material.mResourceName = "Flood.xml";
    const std::string flood = "<Material>" + maps + "<GlossMap>White.png</GlossMap></Material>";
    material.Parse(Document(flood.c_str()));
    // Elements 0 to 15 use up the limit of sixteen, and the last of them wins the colour role.
    // Missing16.png is never requested.
    EXPECT_EQ(Textures().GetCubeMap("Missing15.png"), material.GetTexture(nox::NOX_SHADER_MAPTYPE_COLOR));
    EXPECT_FALSE(Textures().HasResource("Missing16.png"));
    // The limit counts map elements, not roles: the gloss map is the 201st element and is ignored,
    // although its role is still empty and White.png would load.
    EXPECT_EQ(nullptr, material.GetTexture(nox::NOX_SHADER_MAPTYPE_GLOSS));
    // Each of the sixteen requested files fails with its own line, while the 185 ignored elements
    // share the single warning below.
    EXPECT_EQ(16u, test::Count(test::LogFile(), "devIL Unable to load image Missing"));
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Material::ParseElement | Flood.xml names more than 16 maps; the rest "
                                               "are ignored\n"));
}
