// The overlay passes on a real context: bitmap-font text (glyph quads, the 128-glyph stream,
// line breaks, bytes above 127), the loading screen's dots and the statistics warning.
#include "core/System.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Vertices.h"
#include "nox/Config.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "GLWorld.h"

using gltest::GLTest;
using gltest::Graphics;

namespace
{
// A font whose numbers make the quads easy to work out: size 16, line height 20, a page of
// 128 x 64; "A" at (10, 20), 8 x 12, offset (1, 2), advance 9; "." advances 6; byte 200 has
// its own glyph.
const char kGlyphFont[] = "info face=\"Test\" size=16\n"
                          "common lineHeight=20 base=15 scaleW=128 scaleH=64 pages=1\n"
                          "page id=0 file=\"White.png\"\n"
                          "chars count=3\n"
                          "char id=65 x=10 y=20 width=8 height=12 xoffset=1 yoffset=2 xadvance=9 page=0\n"
                          "char id=46 x=40 y=0 width=2 height=2 xoffset=0 yoffset=10 xadvance=6 page=0\n"
                          "char id=200 x=60 y=30 width=4 height=6 xoffset=0 yoffset=0 xadvance=5 page=0\n";

struct Corner
{
    glm::vec3 position;
    glm::vec2 texCoord;
};

void ExpectVertex(const nox::TextVertex& vertex, const Corner& expected)
{
    EXPECT_FLOAT_EQ(expected.position.x, vertex.position[0]);
    EXPECT_FLOAT_EQ(expected.position.y, vertex.position[1]);
    EXPECT_FLOAT_EQ(expected.position.z, vertex.position[2]);
    EXPECT_FLOAT_EQ(expected.texCoord.x, vertex.texCoord[0]);
    EXPECT_FLOAT_EQ(expected.texCoord.y, vertex.texCoord[1]);
}

class OverlayGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (!IsSkipped())
            gltest::WriteAsset("fonts/Glyphs.fnt", kGlyphFont);
    }

    // Draws `text` at (100, 50, 0.5) at twice the font's size (one font unit is two units).
    void Draw(const std::string& text)
    {
        Graphics().DrawText(100.0f, 50.0f, 0.5f, text, "Glyphs.fnt", glm::mat4(1.0f), 32.0f, 0xFFFFFFFFu);
    }
};
} // namespace

TEST_F(OverlayGLTest, AGlyphIsAQuadPlacedFromItsOffsetsAndCutFromItsPage)
{
    struct Case
    {
        const char* what;
        std::string text;
        // The pen where the last glyph starts, and its glyph's page rectangle in texture
        // coordinates (left, top, right, bottom) and size.
        glm::vec2 pen;
        glm::vec4 page;
        glm::vec2 size;
        glm::vec2 offset;
    };
    // "A": left 100 + 1 x 2, top 50 - 2 x 2, 16 x 24 units; u from 10 / 128 to 18 / 128, v
    // from (64 - 20) / 64 down to (64 - 32) / 64.
    const glm::vec4 a(10.0f / 128.0f, 44.0f / 64.0f, 18.0f / 128.0f, 32.0f / 64.0f);
    const Case cases[] = {
        {"one letter", "A", glm::vec2(100.0f, 50.0f), a, glm::vec2(16.0f, 24.0f), glm::vec2(2.0f, 4.0f)},
        {"the pen advances", "AA", glm::vec2(118.0f, 50.0f), a, glm::vec2(16.0f, 24.0f), glm::vec2(2.0f, 4.0f)},
        {"'#' starts a line", "A#A", glm::vec2(100.0f, 10.0f), a, glm::vec2(16.0f, 24.0f), glm::vec2(2.0f, 4.0f)},
        {"so does a line break", "AA\nA", glm::vec2(100.0f, 10.0f), a, glm::vec2(16.0f, 24.0f),
         glm::vec2(2.0f, 4.0f)},
        {"a byte above 127 has its own glyph", std::string("A") + static_cast<char>(200),
         glm::vec2(118.0f, 50.0f), glm::vec4(60.0f / 128.0f, 34.0f / 64.0f, 64.0f / 128.0f, 28.0f / 64.0f),
         glm::vec2(8.0f, 12.0f), glm::vec2(0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Draw(c.text);
        size_t glyphs = 0;
        for (const char byte : c.text)
            glyphs += byte != '#' && byte != '\n';
        // The stream's vertices stay in place after the draw: the last glyph's four.
        const nox::TextVertex* last = Graphics().GetTextVertices() + (glyphs - 1) * 4;
        const float left = c.pen.x + c.offset.x;
        const float top = c.pen.y - c.offset.y;
        ExpectVertex(last[0], {glm::vec3(left, top, 0.5f), glm::vec2(c.page.x, c.page.y)});
        ExpectVertex(last[1], {glm::vec3(left, top - c.size.y, 0.5f), glm::vec2(c.page.x, c.page.w)});
        ExpectVertex(last[2], {glm::vec3(left + c.size.x, top, 0.5f), glm::vec2(c.page.z, c.page.y)});
        ExpectVertex(last[3], {glm::vec3(left + c.size.x, top - c.size.y, 0.5f), glm::vec2(c.page.z, c.page.w)});
    }
    EXPECT_EQ(0u, Graphics().GetTextVertexCount());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(OverlayGLTest, TextInARefusedFontIsDrawnWithTheDefaultFont)
{
    // Two pages: refused when read; its text still shows, in the default font.
    gltest::WriteAsset("fonts/TwoPages.fnt", "info size=16\ncommon lineHeight=20 scaleW=128 scaleH=64 pages=2\n"
                                             "page id=0 file=\"White.png\"\nchar id=65 x=1 y=1 width=3 height=3\n");
    const auto draw = [](const char* font)
    {
        const u32 before = Graphics().GetTextDrawCount();
        Graphics().DrawText(100.0f, 50.0f, 0.5f, "A", font, glm::mat4(1.0f), 32.0f, 0xFFFFFFFFu);
        EXPECT_EQ(1u, Graphics().GetTextDrawCount() - before) << font;
        std::vector<float> corners;
        for (int i = 0; i < 4; ++i)
        {
            const nox::TextVertex& vertex = Graphics().GetTextVertices()[i];
            corners.insert(corners.end(),
                           {vertex.position[0], vertex.position[1], vertex.texCoord[0], vertex.texCoord[1]});
        }
        return corners;
    };
    const std::vector<float> expected = draw("DefaultFont.fnt");
    EXPECT_EQ(expected, draw("TwoPages.fnt"));
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_EQ(static_cast<unsigned>(GL_NO_ERROR), glGetError());
}

TEST_F(OverlayGLTest, TextIsDrawnOneHundredAndTwentyEightGlyphsAtATime)
{
    const struct
    {
        size_t glyphs;
        u32 draws;
    } cases[] = {{0, 0}, {1, 1}, {127, 1}, {128, 1}, {129, 2}, {256, 2}, {257, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.glyphs);
        const u32 before = Graphics().GetTextDrawCount();
        Draw(std::string(c.glyphs, 'A'));
        EXPECT_EQ(c.draws, Graphics().GetTextDrawCount() - before);
        EXPECT_EQ(0u, Graphics().GetTextVertexCount());
    }
    // Line breaks take no room in the stream.
    const u32 before = Graphics().GetTextDrawCount();
    Draw(std::string(64, 'A') + "#\n#" + std::string(64, 'A'));
    EXPECT_EQ(1u, Graphics().GetTextDrawCount() - before);
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_EQ(static_cast<unsigned>(GL_NO_ERROR), glGetError());
}

// The run's first loading screen has no dot; from there the row grows to five and starts
// again at one.
TEST_F(OverlayGLTest, TheLoadingScreenCountsItsDotsUpToFiveAndStartsAgainAtOne)
{
    nox::GraphicsManager& graphics = Graphics();
    graphics.mLoadingDots = 0;
    // Dots drawn by seven calls. The loading font's "." is found by the calls with one and
    // two dots.
    const size_t expected[] = {0, 1, 2, 3, 4, 5, 1};
    float dotLeft = 0.0f;
    float advance = 0.0f;
    for (size_t call = 0; call < 7; ++call)
    {
        SCOPED_TRACE(call);
        const u32 before = graphics.GetTextDrawCount();
        graphics.DrawLoadingScreen();
        const u32 draws = graphics.GetTextDrawCount() - before;
        EXPECT_EQ(expected[call] ? 1u : 0u, draws);
        if (!draws)
            continue;
        // The last dot's left edge tells how many were drawn.
        const float left = graphics.GetTextVertices()[(expected[call] - 1) * 4].position[0];
        if (call == 1)
            dotLeft = left;
        else if (call == 2)
            advance = left - dotLeft;
        else
            EXPECT_FLOAT_EQ(dotLeft + advance * static_cast<float>(expected[call] - 1), left);
    }
    EXPECT_GT(advance, 0.0f);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

#if NOX_EDITOR
TEST_F(OverlayGLTest, TheStatisticsWarnAboveOneHundredSwitchesOfAnyKind)
{
    struct Case
    {
        u32 shaders;
        u32 materials;
        u32 meshes;
        bool warns;
    };
    const Case cases[] = {
        {100, 100, 100, false}, {0, 0, 101, true}, {101, 0, 0, true}, {0, 101, 0, true}, {0, 0, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shaders << " " << c.materials << " " << c.meshes);
        nox::RenderStatistics& stats = nox::GraphicsManager::Stats();
        stats.mShaderSwitches = c.shaders;
        stats.mMaterialSwitches = c.materials;
        stats.mMeshSwitches = c.meshes;
        gltest::LogWatch log;
        Graphics().DrawStats();
        const std::string text = log.Text();
        const std::string warning = "Extreme performance values detected, show tovi:\n Shader Switches: " +
                                    std::to_string(c.shaders) + "\nMaterial Switches: " +
                                    std::to_string(c.materials) + "\nMesh Switches: " + std::to_string(c.meshes);
        EXPECT_EQ(c.warns, text.find(warning) != std::string::npos) << text;
        // The counters start again for the next frame.
        EXPECT_EQ(0u, stats.mShaderSwitches + stats.mMaterialSwitches + stats.mMeshSwitches);
    }
}
#endif
