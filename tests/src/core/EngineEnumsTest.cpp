/*
 * Pins the text names and numeric values of the engine's enums as they are registered in the
 * string table. The fixture installs a fresh table in the System singleton, runs the registration
 * and keeps a pointer for the lookups. Hand-written lists then drive the checks from name to
 * value, while the names reported by the table itself drive the checks from value back to name. A
 * last test runs the registration with no table installed. The singletons are torn down after each
 * test, so no registration carries over.
 */
#include "core/EngineEnums.h"

#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class EngineEnumsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first, so error boxes seen later can only come from this test's registration and
        // lookups.
        test::Caught().Clear();
        nox::System::Instance()->mStringToEnum = new nox::StringToEnum();
        // The table must already be in place: registration reaches it through the System singleton
        // and takes no argument.
        RegisterEngineEnums();
        table = nox::System::Instance()->mStringToEnum;
    }
    void TearDown() override
    {
        // The table was allocated by SetUp, so it is freed here while the System still exists to
        // hold the pointer. Resetting that pointer keeps the rest of the teardown from seeing
        // freed memory.
        delete nox::System::Instance()->mStringToEnum;
        nox::System::Instance()->mStringToEnum = nullptr;
        nox::NOXDeleteSingletons();
        nox::System::DeleteInstance();
    }

    nox::StringToEnum* table = nullptr;
};

typedef std::vector<std::pair<std::string, s32>> Enumerators;

// Builds the long key list from runs of consecutive codes, in 8 + 12 + 26 + 9 + 5 = 60 entries. No
// name repeats, but ENTER and RETURN share the value 13.
Enumerators KeyEnumerators()
{
    Enumerators keys = {{"NOX_KEY_ENTER", 13}, {"NOX_KEY_RETURN", 13}, {"NOX_KEY_SHIFT", 16}, {"NOX_KEY_CTRL", 17},
                        {"NOX_KEY_ALT", 18},   {"NOX_KEY_SPACE", 32},  {"NOX_KEY_ESC", 27},   {"NOX_KEY_DEL", 46}};
    // F1 is 111 + 1 = 112 and F12 is 111 + 12 = 123, the highest key value in the list.
    for (int i = 1; i <= 12; ++i)
        keys.emplace_back("NOX_KEY_F" + std::to_string(i), 111 + i);
    // The character serves twice: appended to the name and converted to its code, so 'A' gives
    // NOX_KEY_A with 65 and 'Z' gives NOX_KEY_Z with 90.
    for (char c = 'A'; c <= 'Z'; ++c)
        keys.emplace_back(std::string("NOX_KEY_") + c, c);
    // Digit keys use the character codes of the digits, so NOX_KEY_1 is 49 and NOX_KEY_9 is 57.
    // Zero, at 48, is added with the arrow keys below.
    for (int i = 1; i <= 9; ++i)
        keys.emplace_back("NOX_KEY_" + std::to_string(i), 48 + i);
    keys.insert(
        keys.end(),
        {{"NOX_KEY_0", 48}, {"NOX_KEY_LEFT", 37}, {"NOX_KEY_RIGHT", 39}, {"NOX_KEY_DOWN", 40}, {"NOX_KEY_UP", 38}});
    return keys;
}

// Every table with its enumerators and values as the data files know them.
std::vector<std::pair<std::string, Enumerators>> Tables()
{
    // Values are written as literals instead of being taken from the enums, so renumbering an enum
    // makes the test fail. Not every table is a plain run from zero: the trigger region values are
    // powers of two from 1 to 128, and the game object types skip 3.
    return {
        {"NOX_COMPONENT_TYPES",
         {{"NOX_CT_GRAPHICS", 0},
          {"NOX_CT_PHYSICS", 1},
          {"NOX_CT_COLLISION", 2},
          {"NOX_CT_AI", 3},
          {"NOX_CT_ANIMATION", 4},
          {"NOX_CT_LIGHT", 5},
          {"NOX_CT_PARTEMITTER", 6},
          {"NOX_CT_TRIGGERREGION", 7},
          {"NOX_CT_ATTACHMENT", 8},
          {"NOX_CT_GEOMETRY", 9},
          {"NOX_CT_UI", 10},
          {"NOX_CT_TEXT", 11},
          {"NOX_CT_BSPLINE", 12},
          {"NOX_CT_NUM", 13}}},
        {"NOX_FORCE_GEN_TYPES", {{"NOX_FG_GRAVITY", 0}, {"NOX_FG_DRAG", 1}}},
        {"NOX_PRIMITIVE_TYPES",
         {{"NOX_PR_PLANE", 0},
          {"NOX_PR_SPHERE", 1},
          {"NOX_PR_BOX", 2},
          {"NOX_PR_CAPSULE", 3},
          {"NOX_PR_HEXAGON", 4},
          {"NOX_PR_NUM", 5}}},
        {"NOX_STEER_GEN_TYPES", {{"NOX_SG_SEEK", 0}, {"NOX_SG_FLEE", 1}, {"NOX_SG_ARRIVE", 2}}},
        {"NOX_LIGHT_TYPES",
         {{"NOX_LIGHTTYPE_POINT", 0},
          {"NOX_LIGHTTYPE_DIRECTIONAL", 1},
          {"NOX_LIGHTTYPE_SPOT", 2},
          {"NOX_LIGHTTYPE_SHADOW", 3},
          {"NOX_LIGHT_NUM", 4}}},
        {"NOX_GAME_OBJECT_TYPES",
         {{"NOX_GOT_NONE", 0}, {"NOX_GOT_ANY", 1}, {"NOX_GOT_CAMERA_SPLINE", 2}, {"NOX_GOT_NUM", 4}}},
        {"NOX_BLENDING_MODE_TYPES",
         {{"NOX_BM_NORMAL", 0}, {"NOX_BM_ADD", 1}, {"NOX_BM_SUB", 2}, {"NOX_BM_REPLACE", 3}, {"NOX_BM_NUM", 4}}},
        {"NOX_PART_EMITTER_TYPES",
         {{"NOX_PET_BURST", 0},
          {"NOX_PET_STREAM", 1},
          {"NOX_PET_FOUNTAIN", 2},
          {"NOX_PET_VORTEX_STREAM", 3},
          {"NOX_PET_VORTEX_FOUNTAIN", 4},
          {"NOX_PET_NUM", 5}}},
        {"NOX_TRIGGER_REGION_TYPES",
         {{"MULTI_ENTER", 1},
          {"MULTI_LEAVE", 2},
          {"SINGLE_ENTER", 4},
          {"SINGLE_LEAVE", 8},
          {"ALWAYS_INSIDE", 16},
          {"ALWAYS_OUTSIDE", 32},
          {"SINGLE_INSIDE", 64},
          {"SINGLE_OUTSIDE", 128}}},
        {"NOX_GRAPH_TYPES",
         {{"NOX_GRAPH_HELIX", 0},
          {"NOX_GRAPH_COS_VERTICAL", 1},
          {"NOX_GRAPH_COS_HORIZONTAL", 2},
          {"NOX_GRAPH_SINC_HORIZONTAL", 3},
          {"NOX_GRAPH_SINC_VERTICAL", 4},
          {"NOX_GRAPH_SINC_BOTH", 5},
          {"NOX_GRAPH_COS_RADIUS", 6}}},
        {"NOX_UI_PRIMITIVE_TYPE", {{"NOX_UI_AABB", 0}, {"NOX_UI_CIRCLE", 1}}},
        {"NOX_MOUSE_TYPE",
         {{"NOX_INPUT_MOUSE_1", 0},
          {"NOX_INPUT_MOUSE_2", 1},
          {"NOX_INPUT_MOUSE_3", 2},
          {"NOX_INPUT_MOUSE_1_ATB", 3},
          {"NOX_INPUT_MOUSE_BUTTON_NUM", 4}}},
        {"NOX_KEY_INPUT_TYPE", {{"NOX_KEY_INPUT_KEYBOARD", 0}, {"NOX_KEY_INPUT_MOUSE", 1}}},
        {"NOX_KEY_TYPE", KeyEnumerators()},
        {"NOX_BUTTON_TYPE",
         {{"NOX_BUTTON_SCALE_ON_HOVER", 0},
          {"NOX_BUTTON_SLIDE_ON_HOVER", 1},
          {"NOX_BUTTON_COLOR_ON_HOVER", 2},
          {"NOX_BUTTON_COLOR_ON_UPDATE", 3},
          {"NOX_BUTTON_COLOR_ON_GRAB", 4},
          {"NOX_BUTTON_HIGHLIGHT_ON_HOVER", 5},
          {"NOX_BUTTON_TYPE_NUM", 6}}},
        {"NOX_DISTORTION_TYPES",
         {{"NOX_DT_NONE", 0},
          {"NOX_DT_VORTEX_RANDOM", 1},
          {"NOX_DT_VORTEX_FIXED", 2},
          {"NOX_DT_KALEIDOSCOPE", 3},
          {"NOX_DT_NUM", 4}}},
        {"UI_FLUSH_TYPE",
         {{"NOX_UI_FLUSH_NONE", 0},
          {"NOX_UI_FLUSH_LEFT", 1},
          {"NOX_UI_FLUSH_RIGHT", 2},
          {"NOX_UI_FLUSH_UP", 3},
          {"NOX_UI_FLUSH_DOWN", 4}}},
        {"NOX_GAME_OBJECT_CATEGORY",
         {{"CATEGORY_SPECIAL", 0},
          {"CATEGORY_STATIC", 1},
          {"CATEGORY_DYNAMIC", 2},
          {"CATEGORY_STATIC_PLATFORM", 3},
          {"CATEGORY_DYNAMIC_PLATFORM", 4},
          {"CATEGORY_REWINDABLE", 5},
          {"CATEGORY_LIGHT", 6},
          {"CATEGORY_PARTICLE", 7},
          {"NOX_CATEGORY_NUM", 8}}},
        {"NOX_INPUT_ACTIVATION_TYPE",
         {{"NOX_KEY_IS_PRESSED", 0}, {"NOX_KEY_IS_TRIGGERED", 1}, {"NOX_KEY_IS_RELEASED", 2}}},
    };
}
} // namespace

TEST_F(EngineEnumsTest, EveryEnumeratorResolvesBothWays)
{
    for (const auto& t : Tables())
    {
        SCOPED_TRACE(t.first);
        std::vector<std::string> namesByValue;
        for (const auto& e : t.second)
        {
            SCOPED_TRACE(e.first);
            // Lookup by name takes no table name, so enumerator names share one space across the
            // tables. The same name in two tables with different values could not satisfy both
            // entries.
            EXPECT_EQ(e.second, table->GetValue(e.first));
        }
        // Every name the writer can produce reads back as its value.
        for (const std::string& name : table->GetString(t.first))
        {
            // The round trip starts from the names the table lists, not from the hand-written
            // ones, because a shared value has only one name to return. NOX_KEY_RETURN would go to
            // 13 and come back as NOX_KEY_ENTER.
            SCOPED_TRACE(name);
            EXPECT_EQ(name, table->GetString(t.first, table->GetValue(name)));
        }
    }
    // Guards the helper itself: a loop with a wrong bound would otherwise quietly drop keys from
    // the check above.
    EXPECT_EQ(60u, KeyEnumerators().size());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(EngineEnumsTest, NamesTheDataFilesRelyOn)
{
    EXPECT_EQ(13, table->GetValue("NOX_KEY_ENTER"));
    EXPECT_EQ(13, table->GetValue("NOX_KEY_RETURN"));
    // Two names lead to 13 but only one comes back, so a value read as RETURN is written as ENTER.
    EXPECT_EQ("NOX_KEY_ENTER", table->GetString("NOX_KEY_TYPE", 13));
    EXPECT_EQ(1, table->GetValue("MULTI_ENTER"));
    EXPECT_EQ(5, table->GetValue("CATEGORY_REWINDABLE"));
    EXPECT_EQ(4, table->GetValue("NOX_GOT_NUM"));
    // 3 lies in the gap between NOX_GOT_CAMERA_SPLINE at 2 and NOX_GOT_NUM at 4. A value without a
    // name gives an empty string.
    EXPECT_EQ("", table->GetString("NOX_GAME_OBJECT_TYPES", 3));

    // The key names in ascending value order: RETURN shares ENTER's value and is not listed.
    const std::vector<std::string> keys = table->GetString("NOX_KEY_TYPE");
    // 60 names less the one alias leaves 59. This is an ASSERT because the element accesses below
    // would be undefined on a list that is too short.
    ASSERT_EQ(59u, keys.size());
    EXPECT_EQ("NOX_KEY_ENTER", keys.front());
    EXPECT_EQ("NOX_KEY_SHIFT", keys[1]);
    EXPECT_EQ("NOX_KEY_F12", keys.back());
}

// Uses no fixture, since its SetUp would install the very table that has to be absent here.
TEST(EngineEnumsWithoutTable, AssertsAndRegistersNothing)
{
    test::Caught().Clear();
    RegisterEngineEnums();
    // One assert in total, not one per enum table.
    EXPECT_EQ(1u, test::Caught().asserts.size());
    nox::NOXDeleteSingletons();
    nox::System::DeleteInstance();
}
