// The Create bar on the game's own objects folder: the category chooses which archetypes
// "Object List" offers, the lists are read again at each build, and the chosen positions
// always lie inside their lists.
#include "core/EngineEnums.h"
#include "editor/EditorTestWorld.h"

#include <algorithm>

#include <string>
#include <vector>

namespace
{
class LevelEditorCreateBarTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
    }

    static bool Lists(const std::vector<std::string>& files, const std::string& file)
    {
        return std::find(files.begin(), files.end(), file) != files.end();
    }

    std::vector<std::string> ObjectsOf(const std::string& category)
    {
        EXPECT_TRUE(plat::fake::ChooseBarEntry("Create", "Category", category));
        Step();
        return plat::fake::BarEnumLabels("Create", "Object List");
    }
};

TEST_F(LevelEditorCreateBarTest, EachCategoryListsItsOwnArchetypesAndNeverTheHero)
{
    EXPECT_EQ((std::vector<std::string>{"Category", "Object List", "Prefab List", "Create On Centre"}),
              plat::fake::BarLayout("Create"));
    EXPECT_EQ((std::vector<std::string>{"CATEGORY_SPECIAL", "CATEGORY_STATIC", "CATEGORY_DYNAMIC",
                                        "CATEGORY_STATIC_PLATFORM", "CATEGORY_DYNAMIC_PLATFORM", "CATEGORY_REWINDABLE",
                                        "CATEGORY_LIGHT", "CATEGORY_PARTICLE"}),
              plat::fake::BarEnumLabels("Create", "Category"));

    // One archetype of every category, and "Slab.xml", which the table does not name.
    struct Case
    {
        const char* category;
        int value;
        const char* file;
    };
    const Case cases[] = {
        {"CATEGORY_SPECIAL", CATEGORY_SPECIAL, "Slab.xml"},
        {"CATEGORY_STATIC", CATEGORY_STATIC, "Pillar.xml"},
        {"CATEGORY_DYNAMIC", CATEGORY_DYNAMIC, "BoxNoRewind.xml"},
        {"CATEGORY_STATIC_PLATFORM", CATEGORY_STATIC_PLATFORM, "Platform1.xml"},
        {"CATEGORY_DYNAMIC_PLATFORM", CATEGORY_DYNAMIC_PLATFORM, "PlatformDynamic1.xml"},
        {"CATEGORY_REWINDABLE", CATEGORY_REWINDABLE, "Box.xml"},
        {"CATEGORY_LIGHT", CATEGORY_LIGHT, "LightPoint.xml"},
        {"CATEGORY_PARTICLE", CATEGORY_PARTICLE, "Torch.xml"},
    };
    for (const Case& shown : cases)
    {
        SCOPED_TRACE(shown.category);
        const std::vector<std::string> files = ObjectsOf(shown.category);
        EXPECT_EQ(shown.value, Editor().mObjectCategory);
        EXPECT_EQ(Editor().mObjectFiles, files) << "the bar offers the editor's list";
        EXPECT_FALSE(Lists(files, "Hero.xml"));
        for (const Case& other : cases)
            EXPECT_EQ(&other == &shown, Lists(files, other.file)) << other.file;
        // Every listed file is one the table gives this category (or none, for special).
        for (const std::string& file : files)
            EXPECT_EQ(shown.value, Editor().ObjectCategory(file)) << file;
    }

    // A file the table maps to CATEGORY_SPECIAL itself is listed nowhere; a category without
    // files offers no entry at all.
    Editor().mObjectCategories["Slab.xml"] = CATEGORY_SPECIAL;
    Editor().mRebuildCreateBarPending = true;
    EXPECT_FALSE(Lists(ObjectsOf("CATEGORY_SPECIAL"), "Slab.xml"));
    Editor().mObjectCategories.clear();
    EXPECT_TRUE(ObjectsOf("CATEGORY_LIGHT").empty());
}

TEST_F(LevelEditorCreateBarTest, ChoosingACategoryRefillsTheListOnceFromItsStart)
{
    LevelEditor& editor = Editor();
    ObjectsOf("CATEGORY_STATIC");
    ASSERT_GE(editor.mObjectFiles.size(), 2u);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Create", "Object List", editor.mObjectFiles[1]));
    EXPECT_EQ(1, editor.mObjectListIndex);

    // The same category again changes nothing and asks for no rebuild.
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Create", "Category", "CATEGORY_STATIC"));
    EXPECT_FALSE(editor.mRebuildCreateBarPending);
    EXPECT_EQ(1, editor.mObjectListIndex);

    // Another asks for one, carried out by the next update, and starts at the first file.
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Create", "Category", "CATEGORY_REWINDABLE"));
    EXPECT_TRUE(editor.mRebuildCreateBarPending);
    EXPECT_EQ(0, editor.mObjectListIndex);
    Step();
    EXPECT_FALSE(editor.mRebuildCreateBarPending);
    EXPECT_TRUE(Lists(plat::fake::BarEnumLabels("Create", "Object List"), "Box.xml"));
}

TEST_F(LevelEditorCreateBarTest, TheChosenPositionsStayInsideListsThatShrank)
{
    // Positions left from longer lists (files removed from the folders meanwhile) are
    // brought inside the lists read at the next build.
    LevelEditor& editor = Editor();
    ObjectsOf("CATEGORY_PARTICLE");
    const int last = static_cast<int>(editor.mObjectFiles.size()) - 1;
    struct Case
    {
        int object;
        int prefab;
        int expectedObject;
        int expectedPrefab;
    };
    const int lastPrefab = static_cast<int>(editor.mPrefabFiles.size()) - 1;
    ASSERT_GE(lastPrefab, 0) << "the game ships a prefab";
    const Case cases[] = {{last + 5, lastPrefab + 4, last, lastPrefab}, {-3, -1, 0, 0}, {last, 0, last, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        editor.mObjectListIndex = c.object;
        editor.mPrefabListIndex = c.prefab;
        editor.RebuildBars();
        EXPECT_EQ(c.expectedObject, editor.mObjectListIndex);
        EXPECT_EQ(c.expectedPrefab, editor.mPrefabListIndex);
        EXPECT_EQ(editor.mPrefabFiles, plat::fake::BarEnumLabels("Create", "Prefab List"));
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
} // namespace
