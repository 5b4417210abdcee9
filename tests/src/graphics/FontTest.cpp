// Bitmap fonts: the description's lines, the page texture, the committed fonts, and the
// lines a font must not act on.
#include "graphics/Font.h"

#include "graphics/Texture.h"
#include "support/AssetTree.h"
#include "support/ResourceWorld.h"
#include "support/SystemLogLines.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FontTest = test::ResourceWorld;

// Takes the expected fields in the order they appear on a char line, with the id moved to the end.
void ExpectGlyph(const nox::Glyph& glyph, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance,
                 int id)
{
    EXPECT_EQ(x, glyph.x);
    EXPECT_EQ(y, glyph.y);
    EXPECT_EQ(width, glyph.width);
    EXPECT_EQ(height, glyph.height);
    EXPECT_EQ(xoffset, glyph.xoffset);
    EXPECT_EQ(yoffset, glyph.yoffset);
    EXPECT_EQ(xadvance, glyph.xadvance);
    EXPECT_EQ(id, glyph.id);
}
} // namespace

// Each line is parsed by itself, and its first word decides which fields it may set. The values
// cover quoted text with a space in it, a trailing carriage return, tabs and repeated spaces
// between keys, and keys the font does not use.
TEST_F(FontTest, LinesFillTheMetricsAndTheGlyphTable)
{
    nox::Font font;
    // A font that has read nothing has a usable scale and line height of 12 rather than 0.
    EXPECT_EQ(12, font.mScaleW);
    EXPECT_EQ(12, font.mLineHeight);
    font.ParseLine("info face=\"Some Face\" size=32 bold=0 padding=0,0,0,0");
    font.ParseLine("common lineHeight=19 base=15 scaleW=256 scaleH=128 pages=1 packed=0\r");
    font.ParseLine("chars count=95");
    font.ParseLine("char id=65 x=2 y=3 width=10 height=12 xoffset=-1 yoffset=4 xadvance=11 page=0 chnl=15");
    // Keys before the id go to glyph 0.
    font.ParseLine("char x=7 id=66   y=9\tpage=0");
    // Numbers that cannot be read, or do not fit their field, leave it as it was.
    font.ParseLine("char id=67 x=abc width=70000 xoffset=-40000 height=5x yadvance=3");
    font.ParseLine("kerning first=65 second=66 amount=-1");
    font.ParseLine("");
    EXPECT_EQ(32, font.mSize);
    EXPECT_EQ(19, font.mLineHeight);
    EXPECT_EQ(256, font.mScaleW);
    EXPECT_EQ(128, font.mScaleH);
    EXPECT_EQ(95, font.mCount);
    ExpectGlyph(font.GetGlyph('A'), 2, 3, 10, 12, -1, 4, 11, 65);
    // The x came before the id on its line, so it landed in glyph 0, while the y that followed the
    // id went to glyph 66.
    ExpectGlyph(font.GetGlyph(0), 7, 0, 0, 0, 0, 0, 0, 0);
    ExpectGlyph(font.GetGlyph('B'), 0, 9, 0, 0, 0, 0, 0, 66);
    // No value on this line was accepted: abc is not a number, 5x has text after its digit, and
    // 70000 and -40000 do not fit in 16 bits. Only the id was stored.
    ExpectGlyph(font.GetGlyph('C'), 0, 0, 0, 0, 0, 0, 0, 67);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The glyph table covers ids 0 to 255. Ids above that are skipped along with the rest of their
// line, and must not wrap round into another character's record.
TEST_F(FontTest, CharactersAbove255AreIgnoredWithOneMessagePerFont)
{
    nox::Font font;
    // Set by hand because the font is not loaded from a file here, and the message names the font.
    font.mResourceName = "Wide.fnt";
    font.Parse("chars count=3\r\n"
               "char id=300 x=5 y=6 width=7\r\n"
               "char id=44 x=1\r\n"
               "char id=1000 x=9\r\n");
    // Record 44 (300 modulo 256) holds only its own line.
    ExpectGlyph(font.GetGlyph(44), 1, 0, 0, 0, 0, 0, 0, 44);
    // Characters 300 and 1000 are both out of range, yet the font reports it only once.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Font::ParseLine | Ignoring characters above 255 in Wide.fnt\n"));
    nox::Font other;
    other.mResourceName = "Other.fnt";
    // 256 is the first id past the table. This font logs its own line, so the reminder that a
    // message was given is held by each font separately.
    other.ParseLine("char id=256");
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Font::ParseLine | Ignoring characters above 255 in Other.fnt\n"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(FontTest, ThePageLineRequestsItsImageWithoutQuotes)
{
    nox::Font font;
    font.ParseLine("page id=0 file=\"DefaultFont_0.png\"");
    EXPECT_EQ("DefaultFont_0.png", font.GetTextureFileName());
    ASSERT_NE(nullptr, font.GetTexture());
    // The manager returns the very texture the font holds, so the image is shared through the
    // manager and not loaded by the font on its own.
    EXPECT_EQ(font.GetTexture(), Textures().GetCubeMap("DefaultFont_0.png"));
    EXPECT_TRUE(font.GetTexture()->IsInitialized());
    // A count of 1 shows that the image was loaded for the page line alone and that the lookup
    // above found it already there.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "TextureManager::GetResource| Getting non-existing type: "
                                               "DefaultFont_0.png, loading that type now...\n"));
    // It belongs to the state.
    Textures().ChangeState();
    EXPECT_FALSE(Textures().HasResource("DefaultFont_0.png"));
}

TEST_F(FontTest, TheGamesFontsLoadWithTheirPages)
{
    for (const char* name : {"DefaultFont.fnt", "AgencyFont.fnt"})
    {
        SCOPED_TRACE(name);
        // The second argument says whether the resource is kept across a state change; false ties
        // it to the current state.
        const nox::Font* font = Fonts().LoadResource(name, false);
        EXPECT_EQ(95, font->mCount);
        EXPECT_EQ(1u, test::Count(font->mTextureFileName, "_0.png"));
        ASSERT_NE(nullptr, font->GetTexture());
        EXPECT_TRUE(font->GetTexture()->IsInitialized());
        // Glyph rectangles are in page pixels, so the width given in the description has to match
        // the real image.
        EXPECT_EQ(font->mScaleW, font->GetTexture()->GetWidth());
        const nox::Glyph& a = font->GetGlyph('A');
        EXPECT_EQ('A', a.id);
        EXPECT_GT(a.width, 0);
        EXPECT_LE(a.x + a.width, font->mScaleW);
        // A space may have nothing to draw, but it still has to move the pen.
        EXPECT_GT(font->GetGlyph(' ').xadvance, 0);
        EXPECT_GT(font->mLineHeight, font->mSize / 2);
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// A font and its page texture live in two managers, so keeping the font has to mark the texture as
// kept too. Otherwise a state change would leave the font pointing at a texture that is gone.
TEST_F(FontTest, AKeptFontKeepsItsPageAndMissingOrOutsideFilesLeaveTheDefaults)
{
    const nox::Font* kept = Fonts().LoadResource("DefaultFont.fnt", true);
    Fonts().LoadResource("AgencyFont.fnt", false);
    // Asked for again as kept, a state's font takes its page along.
    const nox::Font* promoted = Fonts().LoadResource("AgencyFont.fnt", true);
    Textures().ChangeState();
    Fonts().ChangeState();
    // If the page had been dropped, this lookup would load it again, and the pointer could no
    // longer be relied on to match.
    EXPECT_EQ(kept->GetTexture(), Textures().GetCubeMap("DefaultFont_0.png"));
    EXPECT_EQ(promoted->GetTexture(), Textures().GetCubeMap("AgencyFont_0.png"));

    // The log is copied first so that the check below can show that a missing font file adds no
    // line to it.
    const std::vector<std::string> before = test::Lines(test::LogFile());
    const nox::Font* missing = Fonts().LoadResource("Nothing.fnt", false);
    EXPECT_EQ(12, missing->mLineHeight);
    EXPECT_EQ(nullptr, missing->GetTexture());
    EXPECT_EQ(before.size(), test::Lines(test::LogFile()).size());

    const nox::Font* outside = Fonts().LoadResource("../config/Editor.cfg", false);
    // The path is turned down before anything is parsed, so the font keeps its starting values.
    EXPECT_EQ(0, outside->mCount);
    EXPECT_EQ(1u, test::Count(test::LogFile(),
                              "Font::Load | Refusing file name outside the assets folder: ../config/Editor.cfg\n"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// Each description breaks one or more limits. A page count other than 1 refuses the whole font,
// while oversized pages and glyph rectangles are cut to fit and extra page images are skipped.
// Each such problem is logged once for the font, however many glyphs it affects.
TEST_F(FontTest, HostileDescriptionsAreRefusedOrCutToTheirPageWithOneLine)
{
    test::AssetTree tree;
    struct Case
    {
        const char* file;
        bool refused;
        // Log lines that must appear exactly once while this font is loading.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"TwoPages.fnt",
         true,
         {"Font::ParseLine | Refusing TwoPages.fnt: it has 2 pages, not 1; text in it is drawn with DefaultFont.fnt"}},
        {"NoPages.fnt",
         true,
         {"Font::ParseLine | Refusing NoPages.fnt: it has 0 pages, not 1; text in it is drawn with DefaultFont.fnt"}},
        {"GlyphsOutsideThePage.fnt",
         false,
         {"Font::Parse | Glyphs of GlyphsOutsideThePage.fnt reach outside its 64 x 64 page; cut to it"}},
        {"HugePage.fnt",
         false,
         {"Font::Parse | The page of HugePage.fnt is 65535 x 65535 pixels; cut to 8192 x 8192",
          "Font::Parse | Glyphs of HugePage.fnt reach outside its 8192 x 8192 page; cut to it"}},
        {"PageOutsideTheTree.fnt",
         false,
         {"Texture::Load | Refusing file name outside the assets folder: ../../../../../../../../../../dev/zero",
          "Font::ParseLine | PageOutsideTheTree.fnt names more than 1 page image; the rest are ignored"}},
        {"ManyPageImages.fnt",
         false,
         {"Font::ParseLine | ManyPageImages.fnt names more than 1 page image; the rest are ignored"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        tree.WriteHostile(std::string("fonts/") + c.file, "FontFile", c.file);
        // Marks where the log stood before the load, so only lines written for this font are
        // counted.
        const std::size_t logged = test::Lines(test::LogFile()).size();
        const nox::Font* font = Fonts().LoadResource(c.file, false);
        EXPECT_EQ(c.refused, font->IsRefused());
        const std::vector<std::string> all = test::Lines(test::LogFile());
        const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
        for (const std::string& line : c.lines)
            EXPECT_EQ(1, std::count(lines.begin(), lines.end(), line)) << line;
        // The glyph check is for fonts that remain in use; a refused one is not drawn from.
        if (font->IsRefused())
            continue;
        // All table entries are checked, including those the file never mentions, whose empty
        // rectangles also lie inside the page.
        for (int i = 0; i < nox::Font::kGlyphCount; ++i)
        {
            const nox::Glyph& glyph = font->GetGlyph(static_cast<unsigned char>(i));
            EXPECT_LE(glyph.x + glyph.width, font->mScaleW);
            EXPECT_LE(glyph.y + glyph.height, font->mScaleH);
        }
    }
    // The glyph reaching past the page keeps what lies on it.
    const nox::Glyph& a = Fonts().GetResource("GlyphsOutsideThePage.fnt")->GetGlyph('A');
    // The page is 64 pixels wide and the glyph starts at 60, so 4 pixels of its width remain.
    EXPECT_EQ(60, a.x);
    EXPECT_EQ(4, a.width);
    // The advance moves the pen and does not address the page, so it is not cut.
    EXPECT_EQ(65535, a.xadvance);
    // A refused font loads no page, and a font loads one page image at most.
    EXPECT_FALSE(Textures().HasResource("AgencyFont_0.png"));
    EXPECT_FALSE(Textures().HasResource("/etc/passwd"));
    // Only the first page image is requested. It counts as a resource of the manager even though
    // its name says it is missing, while the second name never reaches the manager.
    EXPECT_TRUE(Textures().HasResource("Missing0.png"));
    EXPECT_FALSE(Textures().HasResource("Missing1.png"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
