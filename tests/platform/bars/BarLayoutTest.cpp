// What fits a bar and how its numbers read, without a window: the bars' font, the values
// column that makes room for long labels, and the number formats.
#include "platform/bars/BarLayout.h"

#include "platform/TweakBars.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeTweakBars.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
class BarLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        ASSERT_TRUE(plat::InitTweakBarsHeadless(1024, 768));
        mBar = plat::TwNewBar("Bar");
        ASSERT_NE(nullptr, mBar);
        ASSERT_TRUE(plat::TwDefine("Bar size='140 300' valueswidth=80"));
    }

    void TearDown() override { plat::TerminateTweakBars(); }

    static const plat::bars::Bar& TheBar() { return *plat::bars::Model::Get().FindBar("Bar"); }

    plat::TwBar* mBar = nullptr;
    float mValue = 0.0f;
};
} // namespace

TEST(BarFontTest, TextIsAsWideAsItsCharactersAdvances)
{
    using plat::bars::TextWidth;
    EXPECT_EQ(0, TextWidth(""));
    // Capitals five pixels wide, 'i' and 'l' one, each with one clear column after it.
    EXPECT_EQ(6, TextWidth("A"));
    EXPECT_EQ(2, TextWidth("l"));
    EXPECT_EQ(TextWidth("Lock") + TextWidth(" ") + TextWidth("Z"), TextWidth("Lock Z"));
    // A character beyond ASCII, however many bytes, shows one fallback glyph.
    EXPECT_EQ(TextWidth("?"), TextWidth("\xC3\xA9"));
    EXPECT_EQ(TextWidth("a?b"), TextWidth("a\xE2\x80\xA6"
                                          "b"));
    // Every printable character has a drawn glyph; control characters show the fallback.
    for (unsigned c = plat::bars::kFirstCharacter + 1; c <= plat::bars::kLastCharacter; ++c)
    {
        const plat::bars::Glyph& glyph = plat::bars::GlyphFor(c);
        bool lit = false;
        for (unsigned char row : glyph.rows)
            lit = lit || row != 0;
        EXPECT_TRUE(lit && glyph.width > 0) << static_cast<char>(c);
    }
    EXPECT_EQ(&plat::bars::GlyphFor('?'), &plat::bars::GlyphFor(7));
}

TEST_F(BarLayoutTest, TheValuesColumnMakesRoomForLongLabelsButKeepsRoomForTheValue)
{
    using plat::bars::ValuesX;
    // Short labels: the column stands where the values width puts it.
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "X", plat::TW_TYPE_FLOAT, &mValue, ""));
    EXPECT_EQ(60, ValuesX(TheBar()));
    // A label in a group needs its indent as well; hidden variables need nothing.
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "", plat::TW_TYPE_FLOAT, &mValue, "label='Max Force Sq' group=Flocking"));
    const plat::bars::Item* grouped = plat::fake::FindBarItem("Bar", "Max Force Sq");
    ASSERT_NE(nullptr, grouped);
    const int needed = plat::bars::kPaddingX + plat::bars::kIndent + plat::bars::TextWidth("Max Force Sq");
    EXPECT_EQ(needed, plat::bars::LabelEnd(TheBar(), *grouped));
    EXPECT_EQ(std::max(60, needed + plat::bars::kLabelGap), ValuesX(TheBar()));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Hidden with a label far too long for any bar", plat::TW_TYPE_FLOAT, &mValue,
                                 "visible=false"));
    EXPECT_EQ(std::max(60, needed + plat::bars::kLabelGap), ValuesX(TheBar()));
    // A closed group's labels count: the column stays put as it opens and closes.
    ASSERT_TRUE(plat::TwDefine("Bar/Flocking opened=false"));
    EXPECT_EQ(std::max(60, needed + plat::bars::kLabelGap), ValuesX(TheBar()));
    // A label longer than the bar allows is cut; the value keeps its room.
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "A label far too long for this bar", plat::TW_TYPE_FLOAT, &mValue, ""));
    EXPECT_EQ(140 - plat::bars::kPaddingX - plat::bars::kLeastValuesWidth, ValuesX(TheBar()));
    const plat::bars::Item* tooLong = plat::fake::FindBarItem("Bar", "A label far too long for this bar");
    ASSERT_NE(nullptr, tooLong);
    EXPECT_GT(plat::bars::TextEnd(TheBar(), *tooLong), plat::bars::TextLimit(TheBar(), *tooLong));
}

TEST_F(BarLayoutTest, ABarsEntriesFitWhenTheirRowsAndTitleAreNoTallerThanIt)
{
    // A title, padding above and below, rows of 9 pixels one apart; a separator takes only
    // its spacing, a closed group only its header.
    EXPECT_EQ(plat::bars::kTitleHeight + 2 * plat::bars::kPaddingY, plat::bars::ContentHeight(TheBar()));
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(plat::TwAddVarRW(mBar, ("V" + std::to_string(i)).c_str(), plat::TW_TYPE_FLOAT, &mValue, ""));
    EXPECT_EQ(9 + 4 + 9 * 10 - 1, plat::bars::ContentHeight(TheBar())) << "nine entries fit a 105-pixel bar";
    ASSERT_TRUE(plat::TwAddSeparator(mBar, "", ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "G1", plat::TW_TYPE_FLOAT, &mValue, "group=G"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "G2", plat::TW_TYPE_FLOAT, &mValue, "group=G"));
    EXPECT_EQ(9 + 4 + 9 * 10 + 1 + 3 * 10 - 1, plat::bars::ContentHeight(TheBar()));
    ASSERT_TRUE(plat::TwDefine("Bar/G opened=false"));
    EXPECT_EQ(9 + 4 + 9 * 10 + 1 + 10 - 1, plat::bars::ContentHeight(TheBar()));
}

TEST_F(BarLayoutTest, NumbersShowTheirDefinitionsPrecisionOrThePlacesTheyNeed)
{
    struct FormatCase
    {
        const char* definition;
        double value;
        const char* shown;
    };
    const FormatCase cases[] = {
        {"precision=2 step=1", 1234.5678, "1234.57"},
        {"precision=2 step=1", -0.001, "0.00"},
        {"precision=2 step=1", -0.006, "-0.01"},
        {"precision=0", 2.5, "2"},
        // Without a precision: three places at most, trailing zeros and the point dropped,
        // no exponent and no "-0".
        {"step=0.5", -5.00896e-06, "0"},
        {"step=0.5", 29.9999981, "30"},
        {"step=0.5", -45.25, "-45.25"},
        {"", 0.333333333, "0.333"},
        {"", 123456789.0, "123456789"},
        {"", -1e-12, "0"},
        // A finer step shows its own places.
        {"step=0.00001", 0.01500001, "0.015"},
        {"step=0.00001", 0.0000123, "0.00001"},
        {"step=0.016", 1.0 / 3.0, "0.333"},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.definition) + " " + std::to_string(c.value));
        plat::TerminateTweakBars();
        ASSERT_TRUE(plat::InitTweakBarsHeadless(1024, 768));
        mBar = plat::TwNewBar("Bar");
        ASSERT_TRUE(plat::TwAddVarRW(mBar, "N", plat::TW_TYPE_FLOAT, &mValue, c.definition));
        const plat::bars::Item* item = plat::fake::FindBarItem("Bar", "N");
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.shown, plat::bars::FormatNumber(*item, c.value));
    }
    const plat::bars::Item* item = plat::fake::FindBarItem("Bar", "N");
    EXPECT_EQ("inf", plat::bars::FormatNumber(*item, std::numeric_limits<double>::infinity()));
    EXPECT_EQ("-inf", plat::bars::FormatNumber(*item, -std::numeric_limits<double>::infinity()));
}

TEST_F(BarLayoutTest, TheValuesColumnWidensForALongValueAsFarAsTheLabelsLetAndShowsTheRestOnHover)
{
    using plat::bars::ValuesX;
    std::string name = "short";
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Name", plat::TW_TYPE_STDSTRING, &name, ""));
    const plat::bars::Item* item = plat::fake::FindBarItem("Bar", "Name");
    ASSERT_NE(nullptr, item);
    const int right = 140 - plat::bars::kPaddingX;
    const int labels = plat::bars::LabelEnd(TheBar(), *item) + plat::bars::kLabelGap;
    struct WidthCase
    {
        const char* text;
        int valuesX;
        bool cut;
    };
    const int longNeed = plat::bars::TextWidth("levelvista_terrace.xml") + 2 * plat::bars::kFramePaddingX;
    ASSERT_LT(right - longNeed, 60);
    ASSERT_GT(right - longNeed, labels);
    const WidthCase cases[] = {
        // A short value leaves the column where the values width puts it.
        {"short", 60, false},
        // A longer one moves it left, as far as it needs.
        {"levelvista_terrace.xml", right - longNeed, false},
        // One longer than the labels leave room for: the column stops at the labels, and the
        // value shows whole on hover.
        {"MenuInGameMain_with_a_long_tail.xml", labels, true},
    };
    for (const WidthCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        name = c.text;
        plat::TwDraw();
        EXPECT_EQ(c.text, plat::bars::ValueText(*item));
        EXPECT_EQ(c.valuesX, ValuesX(TheBar()));
        EXPECT_EQ(c.cut, plat::bars::ValueCut(TheBar(), *item));
        EXPECT_EQ(c.cut ? c.text : "", plat::bars::HoverText(TheBar(), *item));
    }
}

// A value longer than the window is wide shows whole on hover, on lines that each fit the
// window, inside it wherever the pointer rests on the value: at a bar on the left or the
// right edge, at the top or the bottom.
TEST(BarHoverTest, AValueTooLongForTheWindowShowsWholeOnLinesInsideIt)
{
    using plat::bars::HoverBox;
    using plat::bars::kHoverMargin;
    using plat::bars::kHoverPaddingX;
    using plat::bars::TextWidth;
    // A file name of 243 characters, as a designer may type into the File bar.
    std::string longName;
    for (int i = 0; longName.size() < 239; ++i)
        longName += "Level_Mq9"[i % 9];
    longName += ".xml";
    ASSERT_EQ(243u, longName.size());
    ASSERT_GT(TextWidth(longName), 1024);
    const std::string withBlanks = "the keeper's arena, where a wall of light stands across the far end, " + longName;
    struct PointerCase
    {
        int width;
        int height;
        int x;
        int y;
    };
    const PointerCase pointers[] = {{1024, 768, 40, 40},   {1024, 768, 1000, 40}, {1024, 768, 900, 760},
                                    {1024, 768, 10, 760},  {640, 480, 620, 470},  {1280, 1024, 1270, 20},
                                    {1024, 768, 512, 384}, {200, 150, 190, 140}};
    for (const std::string& text : {longName, withBlanks})
        for (const PointerCase& p : pointers)
        {
            SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + " at " + std::to_string(p.x) + "," +
                         std::to_string(p.y) + ": " + text.substr(0, 12));
            const HoverBox box = plat::bars::PlaceHover(text, p.x, p.y, p.width, p.height);
            const int room = p.width - 2 * kHoverMargin - 2 * kHoverPaddingX;
            EXPECT_EQ(TextWidth(text) > room, box.lines.size() > 1) << "several lines only when one is too wide";
            std::string joined;
            int widest = 0;
            for (const std::string& line : box.lines)
            {
                EXPECT_FALSE(line.empty());
                EXPECT_LE(TextWidth(line), room) << line;
                widest = std::max(widest, TextWidth(line));
                joined += line;
            }
            EXPECT_FALSE(box.cut);
            EXPECT_EQ(text, joined) << "the whole value, nothing left out";
            EXPECT_EQ(widest + 2 * kHoverPaddingX, box.width);
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + box.width, p.width);
            EXPECT_LE(box.y + box.height, p.height);
        }

    // Lines break after a blank or a path separator where a line has one, and between two
    // characters where it has none; a character beyond ASCII is never split.
    const std::vector<std::string> words = plat::bars::WrapText("aa bb\\cc", TextWidth("aa bb\\"));
    EXPECT_EQ((std::vector<std::string>{"aa bb\\", "cc"}), words);
    EXPECT_EQ((std::vector<std::string>{"aa ", "bb"}), plat::bars::WrapText("aa bb", TextWidth("aa b")));
    EXPECT_EQ((std::vector<std::string>{"aaa", "a"}), plat::bars::WrapText("aaaa", TextWidth("aaa")));
    EXPECT_EQ((std::vector<std::string>{"a", "\xC3\xA9", "b"}), plat::bars::WrapText("a\xC3\xA9"
                                                                                     "b",
                                                                                     TextWidth("a")));
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), plat::bars::WrapText("one\ntwo", 1000));

    // A value longer than the window holds (20,000 characters typed into a field) shows its
    // start on as many lines as fit, ended with "...", and no more characters than the
    // drawing takes at once.
    std::string burst;
    for (int i = 0; i < 20000; ++i)
        burst += "abcdefghijklmnopqrstuvwxyz0123456789il._"[i % 40];
    for (const PointerCase& p : pointers)
    {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        const HoverBox box = plat::bars::PlaceHover(burst, p.x, p.y, p.width, p.height);
        EXPECT_TRUE(box.cut);
        std::string joined;
        for (const std::string& line : box.lines)
        {
            EXPECT_LE(TextWidth(line), p.width - 2 * kHoverMargin - 2 * kHoverPaddingX) << line;
            joined += line;
        }
        ASSERT_GE(joined.size(), 3u);
        EXPECT_EQ("...", joined.substr(joined.size() - 3));
        EXPECT_EQ(burst.substr(0, joined.size() - 3), joined.substr(0, joined.size() - 3));
        EXPECT_LE(joined.size(), plat::bars::kHoverMostCharacters + 3);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.height, p.height);
    }

    // A short value stands below and right of the pointer, as a tooltip does.
    const HoverBox shortBox = plat::bars::PlaceHover("level0.xml", 100, 100, 1024, 768);
    EXPECT_EQ(std::vector<std::string>{"level0.xml"}, shortBox.lines);
    EXPECT_EQ(100 + plat::bars::kHoverOffset, shortBox.x);
    EXPECT_EQ(100 + plat::bars::kHoverOffset, shortBox.y);
}

TEST_F(BarLayoutTest, EachKindOfValueReadsAsTheBarShowsIt)
{
    const plat::TwEnumVal entries[] = {{0, "Perspective"}, {4, "Orthographic"}};
    const plat::TwType views = plat::TwDefineEnum("Views", entries, 2);
    int view = 4;
    bool on = true;
    int count = -12;
    float dir[3] = {0.5f, -0.25f, 1.0f};
    u8 color[4] = {1, 2, 3, 4};
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "View", views, &view, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "On", plat::TW_TYPE_BOOLCPP, &on, "true='Yes' false='No'"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Count", plat::TW_TYPE_INT32, &count, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Axis", plat::TW_TYPE_DIR3F, dir, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Tint", plat::TW_TYPE_COLOR32, color, ""));
    plat::TwDraw();
    using plat::bars::kFrameHeight;
    using plat::bars::kFramePaddingX;
    using plat::bars::TextWidth;
    struct ValueCase
    {
        const char* item;
        const char* text;
        int needed;
    };
    const ValueCase cases[] = {
        // A list's entry left of its arrow.
        {"View", "Orthographic", kFramePaddingX + TextWidth("Orthographic") + kFrameHeight},
        // A switch's box, then its text.
        {"On", "Yes", kFrameHeight + plat::bars::kItemSpacingX + TextWidth("Yes")},
        {"Count", "-12", TextWidth("-12") + 2 * kFramePaddingX},
        // Three fields as wide as the widest number, side by side.
        {"Axis", "0.50 -0.25 1.00", 3 * (TextWidth("-0.25") + 2 * kFramePaddingX) + 2 * plat::bars::kItemInnerSpacingX},
        // A swatch, without text.
        {"Tint", "", kFrameHeight},
    };
    for (const ValueCase& c : cases)
    {
        SCOPED_TRACE(c.item);
        const plat::bars::Item* item = plat::fake::FindBarItem("Bar", c.item);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.text, plat::bars::ValueText(*item));
        EXPECT_EQ(c.needed, plat::bars::ValueWidthNeeded(*item));
    }
}
