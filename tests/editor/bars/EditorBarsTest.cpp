// The bar layout by window width, the enumeration helpers and the Gizmo Setting bar.
#include "editor/bars/EditorBars.h"

#include "editor/EditorTestWorld.h"

#include "platform/bars/BarModel.h"

#include <array>
#include <vector>

namespace
{
// Lays out the editor's bars for several window widths and compares the rectangles found in the
// shared bar model with worked-out pixels, then checks the definition text, the variable helpers
// and the gizmo bar. The tests that need live bars enter Pause mode first, because they look the
// bars up by name or through the editor afterwards. Input goes in through the fake platform's bar
// and key calls, and the results are read back from the editor's own fields or from a variable
// bound to the bar.
class EditorBarsTest : public test::EditorTestWorld
{
protected:
    struct Rect
    {
        int x;
        int y;
        int width;
        int height;
        bool operator==(const Rect& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };

    // A bar that is not in the model gives -1 in every field. No expected rectangle has a negative
    // number, so a missing bar fails the comparison instead of dereferencing null.
    static Rect RectOf(const std::string& name)
    {
        const plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(name);
        return bar ? Rect{bar->x, bar->y, bar->width, bar->height} : Rect{-1, -1, -1, -1};
    }
};

// In the order the bars are placed, left to right and then on to the next row. Entry i is compared
// with rows[i] of a layout case, so the two orders must change together.
const char* const kRowBars[] = {"File", "Create", "Mirror", "Gizmo Setting", "Search", "Position", "Scale", "Rotation"};
} // namespace

TEST_F(EditorBarsTest, TheRowBarsFillTheWidthAndWrapUpFromTheBottom)
{
    struct LayoutCase
    {
        int width;
        int height;
        std::array<std::array<int, 4>, 8> rows; // x, y, width, height of the eight row bars
        // Only x and y: the strip is expected to keep its size of 220 x 118 and to sit in the
        // bottom right corner, for example 1024 - 220 = 804 and 768 - 118 = 650.
        std::array<int, 2> keyFrame;
        // Above the rows stacked from the bottom and the key-frame strip's 120 pixels.
        int remainingHeight;
    };
    // At width 600 the first four bars need 140 + 180 + 100 + 150 = 570. The 30 left over give
    // each 7 and the last one 2 more, hence 159. The other four need 440, so each gains 40, and
    // their row starts at 768 - 105 = 663. That row also lowers the remaining height from 768 -
    // 120 = 648 to 543, while the File bar stays 648 high.
    const LayoutCase cases[] = {
        // 1010 pixels of bars: the 14 left over give each bar 1, the last one 6 more.
        {1024,
         768,
         {{{0, 0, 141, 648},
           {141, 0, 181, 105},
           {322, 0, 101, 105},
           {423, 0, 151, 105},
           {574, 0, 121, 105},
           {695, 0, 111, 105},
           {806, 0, 101, 105},
           {907, 0, 117, 105}}},
         {804, 650},
         648},
        {1010,
         768,
         {{{0, 0, 140, 648},
           {140, 0, 180, 105},
           {320, 0, 100, 105},
           {420, 0, 150, 105},
           {570, 0, 120, 105},
           {690, 0, 110, 105},
           {800, 0, 100, 105},
           {900, 0, 110, 105}}},
         {790, 650},
         648},
        // Search no longer fits after Gizmo Setting: a second row from the bottom edge.
        {600,
         768,
         {{{0, 0, 147, 648},
           {147, 0, 187, 105},
           {334, 0, 107, 105},
           {441, 0, 159, 105},
           {0, 663, 160, 105},
           {160, 663, 150, 105},
           {310, 663, 140, 105},
           {450, 663, 150, 105}}},
         {380, 650},
         543},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.width);
        // The size has to be set before Pause mode is entered, since the bars are laid out for the
        // window as it is then.
        mSystem->mWindow->mClientWidth = c.width;
        mSystem->mWindow->mClientHeight = c.height;
        EnterMode(LevelEditor::kPauseMode);
        for (size_t i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(kRowBars[i]);
            const auto& r = c.rows[i];
            EXPECT_EQ((Rect{r[0], r[1], r[2], r[3]}), RectOf(kRowBars[i]));
        }
        EXPECT_EQ((Rect{c.keyFrame[0], c.keyFrame[1], 220, 118}), RectOf("KeyFrame"));
        EXPECT_EQ(c.remainingHeight, Editor().mBarColumns.mRemainingHeight);
        // Back to the game, so that the next case enters Pause mode afresh and gets a layout for
        // its own width.
        Editor().ChangeMode(LevelEditor::kGameMode);
        Step();
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(EditorBarsTest, ALayoutIsDefinedInOneString)
{
    const u8 pause[4] = {255, 165, 0, 255};
    // No position is passed, so the text is expected to hold '0 0'. The fourth byte of the colour
    // comes out apart from the other three, as alpha.
    EditorBarLayout layout("File", pause, 80, 141, 648, false, 0.0167f, false, false);
    EXPECT_EQ("'File' size='141 648' position='0 0' valueswidth=80 iconifiable=false color='255 165 0' alpha=255 "
              "refresh=0.0167 movable=false resizable=false",
              EditorBarColumns::DefineText(layout));
}

TEST_F(EditorBarsTest, EnumerationsOfListsAndPairsNeverStandEmpty)
{
    EnterMode(LevelEditor::kPauseMode);
    plat::TwBar* bar = Editor().mBars[LevelEditor::kMirrorBar];
    // Static, so that the lambdas below can reach it without a capture and still convert to plain
    // callback pointers. All the variables added here share it.
    static int value = 0;
    const auto get = [](void* out, void*) { *static_cast<int*>(out) = value; };
    const auto set = [](const void* in, void*) { value = *static_cast<const int*>(in); };
    ASSERT_TRUE(AddEditorEnumVar(bar, 1, "Listed", set, get, nullptr, "", "ListedEnum", {"a.xml", "b.xml"}, false));
    ASSERT_TRUE(AddEditorEnumVar(bar, 1, "Empty", set, get, nullptr, "", "EmptyEnum", {}, false));
    ASSERT_TRUE(AddEditorPairEnumVar(bar, 1, "Pairs", set, get, nullptr, "", "PairEnum", {{77, "x"}, {5, "y"}}, false));
    ASSERT_TRUE(AddEditorPairEnumVar(bar, 1, "NoPairs", set, get, nullptr, "", "NoPairEnum", {}, false));
    ASSERT_TRUE(AddEditorVarCB(bar, 2, "Frozen", plat::TW_TYPE_INT32, set, get, nullptr, "", true));
    ASSERT_TRUE(AddEditorVarCB(bar, 1, "Free", plat::TW_TYPE_INT32, set, get, nullptr, "", true));
    EXPECT_EQ((std::vector<std::string>{"a.xml", "b.xml"}), plat::fake::BarEnumLabels("Mirror", "Listed"));
    EXPECT_EQ((std::vector<std::string>{"None"}), plat::fake::BarEnumLabels("Mirror", "Empty"));
    EXPECT_EQ((std::vector<std::string>{"None"}), plat::fake::BarEnumLabels("Mirror", "NoPairs"));
    // Choosing a pair's label stores the number paired with it: "x" is the first entry, yet 77
    // arrives and not 0.
    EXPECT_TRUE(plat::fake::ChooseBarEntry("Mirror", "Pairs", "x"));
    EXPECT_EQ(77, value);
    // Read-only in Stop: the Stop-mode variable refuses edits, the other takes them.
    EXPECT_FALSE(plat::fake::EditBarValue("Mirror", "Frozen", 3));
    // The value is still 77 here, so the 3 read afterwards can only come from this edit.
    EXPECT_TRUE(plat::fake::EditBarValue("Mirror", "Free", 3));
    EXPECT_EQ(3, value);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(EditorBarsTest, TheGizmoSettingBarEditsTheEditorsGizmoSettings)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor& editor = Editor();
    EXPECT_EQ((std::vector<std::string>{"Mode", "Type", "Lock Selection", "Lock X", "Lock Y", "Lock Z", "Snap Pos",
                                        "Snap Scale", "Snap Rot"}),
              plat::fake::BarLayout("Gizmo Setting"));
    EXPECT_EQ((std::vector<std::string>{"Translation", "Scaling", "Rotation"}),
              plat::fake::BarEnumLabels("Gizmo Setting", "Type"));
    // Scaling is the second label but stores 2, so the number is not the label's position counted
    // from zero.
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Gizmo Setting", "Type", "Scaling"));
    EXPECT_EQ(2, editor.mGizmoType);
    // An edit outside the range is accepted and brought to the nearest limit: 500 becomes 180
    // here, and 0.1 becomes 0.5 for the position snap below.
    ASSERT_TRUE(plat::fake::EditBarValue("Gizmo Setting", "Snap Rot", 500));
    EXPECT_EQ(180.0f, editor.mSnapRotation);
    ASSERT_TRUE(plat::fake::EditBarValue("Gizmo Setting", "Snap Pos", 0.1));
    EXPECT_EQ(0.5f, editor.mSnapPosition);

    // Their shortcuts: Tab the axes, t y u the locks; Ctrl+Y is not y.
    struct KeyCase
    {
        int key;
        bool ctrl;
        int space;
        bool x;
        bool y;
        bool z;
    };
    // The cases build on each other, so their order matters: each row holds the whole state after
    // its key, including what earlier keys left. Tab takes the space to 1 and back to 0, then the
    // locks add up from X to Z. Ctrl+Y comes before plain Y, while the Y lock is still off, so a
    // lock set by mistake would show.
    const KeyCase cases[] = {
        {9, false, 1, false, false, false}, {9, false, 0, false, false, false}, {'T', false, 0, true, false, false},
        {'Y', true, 0, true, false, false}, {'Y', false, 0, true, true, false}, {'U', false, 0, true, true, true},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        if (c.ctrl)
            Hold(kCtrl, true);
        // Ctrl is held only around this tap and released before the checks, so the next case
        // starts with a plain key.
        Tap(c.key);
        if (c.ctrl)
            Hold(kCtrl, false);
        EXPECT_EQ(c.space, editor.mGizmoSpace);
        EXPECT_EQ(c.x, editor.mLockX);
        EXPECT_EQ(c.y, editor.mLockY);
        EXPECT_EQ(c.z, editor.mLockZ);
    }
}
