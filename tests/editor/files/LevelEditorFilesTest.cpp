// The editor's level files on the start level, in a scratch copy of the assets: what a
// snapshot or a save holds, the save names, backups, the save-first questions, failed
// writes and prefabs.
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "core/PathManager.h"
#include "editor/EditorTestWorld.h"
#include "editor/gizmos/Gizmo.h"
#include "game/GameEnums.h"
#include "game/states/SkyboxDescription.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Skybox.h"
#include "grid/GridManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "support/AssetTree.h"
#include "world/LevelLoader.h"
#include "world/TileManager.h"

#include "platform/Files.h"
#include "platform/bars/BarModel.h"
#include "platform/fake/FakeTweakBars.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Drives the level editor inside a running test world and checks what its saves leave on disk, in
// the loader and on the File bar. A typical test enters an editor mode, sets the static
// sSaveFileName, calls SaveLevel (or goes through the fake bars and keys), and steps the world so
// that queued restarts, level changes and bar rebuilds take effect. Results are then read back by
// parsing the written XML, from the captured error boxes, or from the fake's questions and message
// boxes. Order matters: answers must be queued before the action that asks, captured output
// cleared before the action under test, and pending flags read before the next Step. The backup
// test alone needs no world and works on a bare scratch folder.
class LevelEditorFilesTest : public test::EditorTestWorld
{
protected:
    // The archetype of every instance the document's last "Init" makes, counted.
    static std::map<std::string, int> ObjectTypes(const tinyxml2::XMLDocument& document)
    {
        std::map<std::string, int> types;
        const tinyxml2::XMLElement* root = document.RootElement();
        // The last "Init" wins, as each later sibling replaces the one before. With no root or no
        // "Init" this stays null, the loops below do not run and the map comes back empty.
        const tinyxml2::XMLElement* init = nullptr;
        for (const tinyxml2::XMLElement* e = root ? root->FirstChildElement("Init") : nullptr; e;
             e = e->NextSiblingElement("Init"))
            init = e;
        for (const tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr; objects;
             objects = objects->NextSiblingElement("Objects"))
            for (const tinyxml2::XMLElement* o = objects->FirstChildElement("Object"); o;
                 o = o->NextSiblingElement("Object"))
                ++types[o->Attribute("Type") ? o->Attribute("Type") : ""];
        // A "Random" element makes "Number" instances, which a save writes one by one.
        for (const tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr; objects;
             objects = objects->NextSiblingElement("Objects"))
            for (const tinyxml2::XMLElement* r = objects->FirstChildElement("Random"); r;
                 r = r->NextSiblingElement("Random"))
            {
                const tinyxml2::XMLElement* number = r->FirstChildElement("Number");
                // Adds the number of instances, not of elements: a "Random" of type T with Number
                // 5, beside two plain T objects, gives T a count of 7. This is what lets a
                // hand-written level compare equal to its snapshot, which lists the five one by
                // one.
                types[r->Attribute("Type") ? r->Attribute("Type") : ""] += number ? std::atoi(number->GetText()) : 0;
            }
        return types;
    }

    // The "Name" texts of the document's objects.
    static std::vector<std::string> ObjectNames(const tinyxml2::XMLDocument& document)
    {
        std::vector<std::string> names;
        // Unlike ObjectTypes this reads the first "Init" and its first "Objects" with no null
        // checks, so the document must have both. It is called on snapshots that SaveLevel has
        // just reported as written.
        const tinyxml2::XMLElement* init = document.RootElement()->FirstChildElement("Init");
        for (const tinyxml2::XMLElement* o = init->FirstChildElement("Objects")->FirstChildElement("Object"); o;
             o = o->NextSiblingElement("Object"))
            if (const tinyxml2::XMLElement* name = o->FirstChildElement("Name"))
                names.push_back(name->GetText() ? name->GetText() : "");
        return names;
    }

    // Reads the whole file first and parses from memory. An empty text counts as a failure, so a
    // file that is missing or has no bytes gives false just as malformed XML does.
    static bool Parse(const std::string& path, tinyxml2::XMLDocument& document)
    {
        const std::string text = test::ReadText(path);
        return !text.empty() && document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    }

    // Makes an unrotated instance and names it, so that a test can find it again in the saved XML
    // by that name. The pointer is not owned by the caller; on failure the test is marked failed
    // and null is returned, which callers check before use.
    nox::GameObject* Make(const std::string& archetype, const std::string& name, const glm::vec3& at)
    {
        const nox::GameObjectHandle handle =
            mSystem->mObjectManager->MakeInstanceAt(archetype, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(handle.IsValid()) << archetype;
        if (!handle.IsValid())
            return nullptr;
        handle->SetName(name);
        return handle.mObject;
    }

    // Fetched anew at each call instead of being kept: loading another level brings a new editor
    // and a new state, and a stored reference would still mean the old ones.
    GameplayState& State() const { return *Editor().GetState(); }

    // From whatever mode into `mode`; leaving Stop saves nothing.
    void ReachMode(int mode)
    {
        if (LevelEditor::CurrentMode() == mode)
            return;
        // Leaving Stop asks whether to save, so that step is taken here by itself with "No"
        // already queued. Without the queued answer the question would have no planned reply, and
        // with "Yes" the helper would write a file the test did not ask for.
        if (LevelEditor::CurrentMode() == LevelEditor::kStopMode)
        {
            plat::fake::QueueAnswer(plat::Answer::No);
            Editor().ChangeMode(LevelEditor::kGameMode);
            Step();
        }
        // From Stop the mode is now Game. If Game was the goal nothing is left to do; otherwise
        // the change goes on from there.
        if (LevelEditor::CurrentMode() != mode)
            EnterMode(mode);
        Step();
    }

    // The assets live in a scratch tree, so saves never reach the project's own files.
    test::AssetTree mTree;
    // A snapshot handed to the level loader: it must outlive the level.
    tinyxml2::XMLDocument mRestored;
};
} // namespace

// Compares archetype counts, not positions or names, between the level file and a snapshot taken
// before anything was edited. It also shows that taking a snapshot touches no file: the level's
// text is the same afterwards and no backup appears.
TEST_F(LevelEditorFilesTest, ASnapshotOfTheUntouchedLevelHoldsExactlyTheLevelFilesObjects)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    // The name matters even though a snapshot writes no file: SaveLevel checks it first and
    // refuses the empty level's name for snapshots too, as the end of the typed-names test shows.
    LevelEditor::sSaveFileName = "level0.xml";
    tinyxml2::XMLDocument level;
    ASSERT_TRUE(Parse("assets/levels/level0.xml", level));
    const std::string before = test::ReadText("assets/levels/level0.xml");

    tinyxml2::XMLDocument snapshot;
    ASSERT_TRUE(Editor().SaveLevel(&snapshot, true));
    // No heads-up clock, stream-gun beam, sound or editor object is level content.
    const std::map<std::string, int> expected = ObjectTypes(level);
    const std::map<std::string, int> saved = ObjectTypes(snapshot);
    // Both directions are needed. This loop catches a type the file does not have (expected 0) or
    // a wrong number; the loop after it catches a type that is missing from the snapshot
    // altogether, which this one would never visit.
    for (const auto& entry : saved)
        EXPECT_EQ(expected.count(entry.first) ? expected.at(entry.first) : 0, entry.second) << entry.first;
    for (const auto& entry : expected)
        EXPECT_TRUE(saved.count(entry.first)) << entry.first;
    EXPECT_EQ(before, test::ReadText("assets/levels/level0.xml"));
    EXPECT_FALSE(std::filesystem::exists("assets/levels/level0.xml.bak0"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// Takes a snapshot, compares its grid and tile elements with the level file's, then hands the
// snapshot to the loader and restarts. Equal cell and tile counts after the restart show that the
// snapshot by itself is enough to rebuild both.
TEST_F(LevelEditorFilesTest, TheGridAndTilesSurviveASnapshotAndItsRestore)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor::sSaveFileName = "level0.xml";
    const u32 cells = mSystem->mGridManager->GetCellCount();
    const u32 tiles = mSystem->mTileManager->GetTileCount();
    // Guards against an empty comparison: were both counts zero, the checks after the restart
    // would hold even if the grid and tiles had been lost.
    ASSERT_GT(cells, 0u);
    ASSERT_GT(tiles, 0u);
    tinyxml2::XMLDocument level;
    ASSERT_TRUE(Parse("assets/levels/level0.xml", level));

    // The fixture's document is used instead of a local one because the loader goes on using it
    // after ParseLevel. A local would be destroyed at the end of the test body, while the level is
    // still there until the fixture is torn down.
    tinyxml2::XMLDocument& snapshot = mRestored;
    ASSERT_TRUE(Editor().SaveLevel(&snapshot, true));
    // The elements pass through as the level holds them; no side file is written.
    for (const char* name : {"HexGrid", "HexTile", "HexMesh"})
    {
        SCOPED_TRACE(name);
        const tinyxml2::XMLElement* before = level.RootElement()->FirstChildElement(name);
        const tinyxml2::XMLElement* after = snapshot.RootElement()->FirstChildElement(name);
        ASSERT_TRUE(before && after);
        EXPECT_STREQ(before->GetText(), after->GetText());
        // The default of -1 makes an absent "Count" on both sides compare equal, while an
        // attribute dropped or added by the snapshot shows up as -1 against the real number.
        EXPECT_EQ(before->IntAttribute("Count", -1), after->IntAttribute("Count", -1));
    }
    EXPECT_FALSE(std::filesystem::exists("assets/grids/level0.xml.NOXGrid"));
    // The music, which the editor never changes, stays out: restored, it would be added twice.
    EXPECT_EQ(nullptr, snapshot.RootElement()->FirstChildElement("BGM"));
    EXPECT_EQ(nullptr, snapshot.RootElement()->FirstChildElement("AudioLayering"));

    // The level restarted from the snapshot has its grid and tiles.
    State().GetLevelLoader()->ParseLevel(&snapshot);
    Editor().RestartLevel();
    Step();
    Step();
    EXPECT_EQ(cells, mSystem->mGridManager->GetCellCount());
    EXPECT_EQ(tiles, mSystem->mTileManager->GetTileCount());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// Makes one object per rule at the same spot, changes it in the single respect the rule looks at,
// and looks for its name in the snapshot. The "plain" case is the control: the same archetype
// without a change must be kept, so an absence is due to the change and not to the archetype.
TEST_F(LevelEditorFilesTest, ASnapshotLeavesOutWhatIsNotLevelContent)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor::sSaveFileName = "level0.xml";
    const glm::vec3 far(500.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* name;
        bool kept;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // convert to it.
        void (*shape)(nox::GameObject&);
    };
    const Case cases[] = {
        {"plain", true, [](nox::GameObject&) {}},
        {"sound", false, [](nox::GameObject& o) { o.AddComponent(GAME_CT_SOUNDREWIND); }},
        {"ui", false, [](nox::GameObject& o) { o.AddComponent(NOX_CT_UI); }},
        {"savedUi", true,
         [](nox::GameObject& o)
         {
             // This case has the same component as "ui", which is left out. The extra type bit
             // alone makes the difference, so the component and the bit have to be looked at
             // together.
             o.AddComponent(NOX_CT_UI);
             o.mTypeMask |= GAME_GOT_UI_NEED_SAVING;
         }},
        {"gizmo", false, [](nox::GameObject& o) { o.mTypeMask |= GAME_GOT_GIZMO; }},
        {"gunSpline", false, [](nox::GameObject& o) { o.mTypeMask |= GAME_GOT_GUN_SPLINE; }},
        {"hiddenMarker", false, [](nox::GameObject& o) { o.mTypeMask |= GAME_GOT_EDITOR_HIDDEN_OBJ; }},
    };
    for (const Case& c : cases)
        if (nox::GameObject* object = Make("BoxStatic.xml", c.name, far))
            c.shape(*object);
    // An attached child goes with its parent.
    nox::GameObject* parent = Make("BoxStatic.xml", "parent", far);
    // The child is an ordinary object like "plain" and would be saved by itself. Attaching it is
    // the one thing that keeps its name out of the list below.
    nox::GameObject* child = Make("BoxStatic.xml", "child", far);
    ASSERT_TRUE(parent && child);
    parent->GetAttachmentComponent()->Attach(nox::GameObjectHandle(child->GetID(), child), HashString("group"));

    tinyxml2::XMLDocument snapshot;
    ASSERT_TRUE(Editor().SaveLevel(&snapshot, true));
    const std::vector<std::string> names = ObjectNames(snapshot);
    const auto has = [&names](const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kept, has(c.name));
    }
    EXPECT_TRUE(has("parent"));
    EXPECT_FALSE(has("child"));
    // These two come with the running game and were not made here. "Hero" below is the
    // counterpart: an object of the level itself, whose presence shows that the name list really
    // covers the start level's objects.
    EXPECT_FALSE(has("Beam3"));
    EXPECT_FALSE(has("clockface"));
    EXPECT_TRUE(has("Hero"));
}

// Types each name in turn, saves, and checks either the file and the new level name or the refusal
// and the unchanged old name. The cases run in one world, so an accepted name becomes the running
// level for the next case.
TEST_F(LevelEditorFilesTest, TypedSaveNamesAreWrittenAsTheyStandOrRefused)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    struct Case
    {
        const char* typed;
        const char* written; // the file in the levels folder, or null when refused
    };
    // The ending is compared with its case: "Level7.XML" does not count as ending in ".xml" and
    // becomes "Level7.XML.xml". The four letters of "abcd" stand alone, while "abcde" gets the
    // ending. The empty level's name is compared without case and after the ending is added, so
    // "Level_Empty" is refused, but "LEVEL_EMPTY.XML" has by then become "LEVEL_EMPTY.XML.xml",
    // another name, and is written.
    const Case cases[] = {
        {"abcd", "abcd"},
        {"abcde", "abcde.xml"},
        {"level7.xml", "level7.xml"},
        {"Level7.XML", "Level7.XML.xml"},
        {"Level_Empty", nullptr},
        {"LEVEL_EMPTY.xml", nullptr},
        {"LEVEL_EMPTY.XML", "LEVEL_EMPTY.XML.xml"},
        {"", nullptr},
        {"../escaped.xml", nullptr},
        {"sub/level.xml", nullptr},
        {"sub\\level.xml", nullptr},
        {"..", nullptr},
        {"bell\a.xml", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        plat::fake::ClearMessageBoxes();
        // Taken anew in each case, because the accepted names before it have changed the running
        // level. A refusal must leave whatever name was current, not the start level's.
        const std::string levelBefore = Editor().mLevelName;
        LevelEditor::sSaveFileName = c.typed;
        EXPECT_EQ(c.written != nullptr, Editor().SaveLevel(nullptr, false));
        if (c.written)
        {
            EXPECT_TRUE(plat::fake::MessageBoxes().empty());
            tinyxml2::XMLDocument saved;
            EXPECT_TRUE(Parse(std::string("assets/levels/") + c.written, saved));
            EXPECT_EQ(c.written, Editor().mLevelName);
            // The level restarts from the file it was written to.
            EXPECT_EQ(std::string("assets\\levels\\") + c.written, State().GetLevelLoader()->mFilePath);
        }
        else
        {
            ASSERT_EQ(1u, plat::fake::MessageBoxes().size());
            EXPECT_EQ("Invalid save filename", plat::fake::MessageBoxes()[0].caption);
            EXPECT_EQ(levelBefore, Editor().mLevelName);
        }
        // Lets the restart that follows an accepted save run before the next case changes the name
        // and saves again.
        Step();
        Step();
    }
    // Nothing left the levels folder.
    EXPECT_FALSE(std::filesystem::exists("assets/escaped.xml"));
    EXPECT_FALSE(std::filesystem::exists("assets/levels/sub"));
    // The template's own refusal text.
    LevelEditor::sSaveFileName = "level_empty.xml";
    plat::fake::ClearMessageBoxes();
    tinyxml2::XMLDocument snapshot;
    EXPECT_FALSE(Editor().SaveLevel(&snapshot, true));
    ASSERT_EQ(1u, plat::fake::MessageBoxes().size());
    EXPECT_EQ("Cannot save over Level_Empty.xml, please set a new name", plat::fake::MessageBoxes()[0].text);
}

// A save name as long as the file system takes is written with every side file; past that,
// the save writes nothing and says why, in a line that keeps the reason. The start level has
// a grid and tiles, whose files are named after the level.
TEST_F(LevelEditorFilesTest, AVeryLongSaveNameIsWrittenWhileItFitsAndRefusedWithTheReasonPastIt)
{
    // pathconf gives -1 when it fails or the system sets no limit. The assertion after it stops
    // the test then, before the cast to an unsigned type would turn -1 into a huge length; it also
    // keeps the subtractions of 4 and 10 below from wrapping.
    const long limit = ::pathconf("assets/levels", _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const std::size_t most = static_cast<std::size_t>(limit);
    // The length counts the ending: name(245) is 241 letters and ".xml". It must be at least 4.
    const auto name = [](std::size_t length) { return std::string(length - 4, 'n') + ".xml"; };
    const std::string tooLong = "the file name is too long for the file system (";
    EnterMode(LevelEditor::kStopMode);
    Step();
    struct Case
    {
        std::string typed;
        std::string why; // what the failure line says, or empty when written
    };
    // The tile model is named after the typed name with ".NOXModel0": the longest that fits.
    const Case cases[] = {
        {name(most - 10), ""},
        {name(most), ": its grid file n"},
        {std::string(most, 'n'),
         ".xml: " + tooLong + std::to_string(most + 4) + " bytes, at most " + std::to_string(most) + ")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed.size());
        test::Caught().Clear();
        const std::string levelBefore = Editor().mLevelName;
        LevelEditor::sSaveFileName = c.typed;
        EXPECT_EQ(c.why.empty(), Editor().SaveLevel(nullptr, false));
        Step();
        Step();
        const std::string sideFiles[] = {"assets/grids/" + c.typed + ".NOXGrid", "assets/tile/" + c.typed + ".NOXTile",
                                         "assets/meshes/" + c.typed + ".NOXModel0"};
        if (c.why.empty())
        {
            EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
            EXPECT_TRUE(std::filesystem::is_regular_file("assets/levels/" + c.typed));
            for (const std::string& side : sideFiles)
                EXPECT_TRUE(std::filesystem::is_regular_file(side)) << side;
            EXPECT_EQ(c.typed, Editor().mLevelName) << "the level goes on from what was written";
            // The written case ends here; what follows in the loop body belongs to the refused
            // names.
            continue;
        }
        ASSERT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
        const std::string& line = test::Caught().errorBoxes[0];
        EXPECT_EQ(0u, line.find("LevelLoader::SaveXMLFile | Failed to save assets\\levels\\nnnn")) << line;
        EXPECT_NE(std::string::npos, line.find("...")) << "the name is shortened: " << line;
        // This part tells the refused cases apart. For the second the message must blame the grid
        // file, for the third the level's own name with both lengths; the shared wording is
        // checked on the next line.
        EXPECT_NE(std::string::npos, line.find(c.why)) << line;
        EXPECT_NE(std::string::npos, line.find(tooLong)) << line;
        EXPECT_EQ('\n', line.back()) << "the whole reason fits in the line";
        EXPECT_LE(line.size(), 257u) << "256 characters and the line feed";
        EXPECT_EQ(levelBefore, Editor().mLevelName);
        // Nothing written: neither the level nor a side file, even where its name would fit.
        const auto exists = [](const std::string& path)
        {
            // The overload with an error code is needed: asking about a name longer than the limit
            // is itself an error, for which the plain overload would throw. Here it counts as not
            // existing.
            std::error_code error;
            return std::filesystem::exists(path, error);
        };
        // This is the level file of the second case, whose name fits. Its absence shows that the
        // side files' names are checked before the level is written, so that no half-saved level
        // is left.
        EXPECT_FALSE(exists("assets/levels/" + name(most)));
        for (const std::string& side : sideFiles)
            EXPECT_FALSE(exists(side)) << side;
    }

    // A level without grid or tiles writes no side file: the longest name the file system
    // takes is written, though its temporary file's name would be longer.
    plat::fake::QueueAnswer(plat::Answer::No);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "Loaded Level", "level1.xml"));
    Step();
    Step();
    // Levels open in Game mode, so Stop has to be reached again: outside it a save writes back
    // just the camera splines and does not take the new name as a whole level.
    ReachMode(LevelEditor::kStopMode);
    test::Caught().Clear();
    // The same 255-character name was refused in the second case above. The name has not changed,
    // only the level: without a grid or tiles there is no longer file name to make room for.
    LevelEditor::sSaveFileName = name(most);
    EXPECT_TRUE(Editor().SaveLevel(nullptr, false));
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
    tinyxml2::XMLDocument saved;
    EXPECT_TRUE(Parse("assets/levels/" + name(most), saved));
    Step();
    Step();
    EXPECT_EQ(name(most), Editor().mLevelName);
}

// A save that cannot be written (a folder stands where its file would go) names the whole
// path, with the reason after it, while the log's line (256 characters) holds them; the
// reason gives way to the path, and only a path too long for the line loses its middle.
TEST_F(LevelEditorFilesTest, AFailedSaveNamesTheWholePathWhileTheLogLineHoldsIt)
{
    enum Save
    {
        kLevel,   // Ctrl+S in Stop mode: the whole level
        kSplines, // Ctrl+S in Pause mode: the camera splines
        kPrefab,  // Ctrl+D
    };
    enum Shape
    {
        kWhole,     // the path and the reason, whole
        kReasonCut, // the path whole, the reason's end cut off
        kPathOnly,  // the path whole, no room left for the reason
        kPathCut,   // the path's middle left out, the reason whole
    };
    // One row is a kind of save, the length of its file name and what must be left of the failure
    // line. The lengths are picked around the 256-character bound.
    struct Case
    {
        Save save;
        std::size_t length; // of the name typed, ".xml" included
        Shape shape;
    };
    // The failure lines start with 42 ("LevelLoader::SaveXMLFile | Failed to save ") and 44
    // ("LevelEditor::SavePrefabXML | Failed to save ") characters, and the folders' paths
    // take 14.
    const Case cases[] = {
        {kLevel, 150, kWhole},      {kLevel, 200, kPathOnly},     {kLevel, 240, kPathCut},
        {kPrefab, 150, kWhole},     {kPrefab, 198, kPathOnly},    {kPrefab, 230, kPathCut},
        {kSplines, 150, kWhole},    {kSplines, 190, kReasonCut},  {kSplines, 240, kPathCut},
    };
    const std::string reason = ": Is a directory";
    // Made once, at the first prefab row, and used again by the other two. Those rows stand
    // together in the table and run in Stop mode without a change of level between them, which
    // keeps this raw pointer good.
    nox::GameObject* crate = nullptr;
    for (const Case& c : cases)
    {
        const std::string typed = std::string(c.length - 4, 'n') + ".xml";
        SCOPED_TRACE(std::to_string(c.save) + " " + typed);
        // The mode decides what SaveLevel writes. The level and spline rows make the same call,
        // and Pause instead of Stop is what turns it into a save of the splines.
        ReachMode(c.save == kSplines ? LevelEditor::kPauseMode : LevelEditor::kStopMode);
        test::Caught().Clear();
        std::string before = "LevelLoader::SaveXMLFile | Failed to save ";
        std::string path = "assets\\levels\\" + typed;
        if (c.save == kPrefab)
        {
            before = "LevelEditor::SavePrefabXML | Failed to save ";
            path = "assets\\prefab\\" + typed;
            // A folder of that name already stands where the prefab file would go, so the write
            // fails while the name itself is acceptable. The level branch below does the same in
            // its own folder.
            std::filesystem::create_directories("assets/prefab/" + typed);
            if (!crate)
                crate = Make("RewindCrate.xml", "crate", glm::vec3(10.0f, 0.0f, 0.0f));
            ASSERT_NE(nullptr, crate);
            Editor().ClearSelection();
            Editor().SelectObject(nox::GameObjectHandle(crate->GetID(), crate));
            Editor().UpdateGizmo();
            // The prefab name is given without its ending because SavePrefabXML adds ".xml"
            // itself. The folder made above bears the full name, so both must come from the same
            // typed string.
            Editor().mPrefabName = typed.substr(0, typed.size() - 4);
            Editor().SavePrefabXML();
        }
        else
        {
            std::filesystem::create_directories("assets/levels/" + typed);
            LevelEditor::sSaveFileName = typed;
            EXPECT_FALSE(Editor().SaveLevel(nullptr, false));
        }
        ASSERT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
        const std::string& line = test::Caught().errorBoxes[0];
        switch (c.shape)
        {
        case kWhole:
            EXPECT_EQ(before + path + reason + "\n", line);
            break;
        case kReasonCut:
            EXPECT_EQ(before + path + ": Is a ...\n", line);
            break;
        case kPathOnly:
            EXPECT_EQ(before + path + "\n", line);
            break;
        case kPathCut:
            // The start of the path must survive the cut: the prefix and the path's first 60
            // characters stand unbroken at the front of the line.
            EXPECT_EQ(0u, line.find(before + path.substr(0, 60))) << line;
            EXPECT_NE(std::string::npos, line.find("...")) << line;
            // The end of the path must survive too. The text looked for is the last 20 characters
            // of the name and the 16 of the reason, followed by the line feed. In a line of 257
            // characters it must begin at 257 - 16 - 1 - 20 = 220, so nothing may follow the
            // reason or stand between it and the name.
            EXPECT_EQ(line.size() - reason.size() - 1 - 20, line.find("nnnnnnnnnnnnnnnn.xml" + reason)) << line;
            EXPECT_EQ(257u, line.size()) << "256 characters and the line feed";
            break;
        }
    }
}

// Calls BackupFile directly on folders made up for each case. The name taken is the lowest free
// number, not one past the highest, and a file that does not parse still holds its name.
TEST(LevelEditorBackupTest, BackupsTakeTheFirstFreeNameAndNeverOverwrite)
{
    namespace fs = std::filesystem;
    const std::string folder = test::ScratchFolder() + "/backups";
    const std::string level = "<Level><Init/></Level>";
    // The closing tag lacks its last bracket, so the text does not parse. As a level it must still
    // be backed up, byte for byte; as an existing backup it must still not be replaced.
    const std::string garbage = "<Level><Init></Level";
    struct Case
    {
        const char* what;
        // The level itself has to come first where there is one, since its bytes are later taken
        // from the first entry. An empty list means there is no level to back up yet.
        std::vector<std::pair<std::string, std::string>> files; // name, bytes
        const char* backup;                                     // the name written, or null
        bool byteCopy;                                          // the file goes over as it is
    };
    const Case cases[] = {
        {"two backups", {{"L.xml", level}, {"L.xml.bak0", level}, {"L.xml.bak1", level}}, "L.xml.bak2", false},
        {"a gap", {{"L.xml", level}, {"L.xml.bak0", level}, {"L.xml.bak2", level}}, "L.xml.bak1", false},
        {"an unreadable backup", {{"L.xml", level}, {"L.xml.bak0", garbage}}, "L.xml.bak1", false},
        {"an unreadable level", {{"L.xml", garbage}}, "L.xml.bak0", true},
        {"a new name", {}, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The folder is emptied before each case: leftover backups would change which name is free
        // and spoil the count of files.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& file : c.files)
            ASSERT_TRUE(plat::WriteFileAtomic(folder + "/" + file.first, file.second));
        // True is expected in the case without a level as well: having nothing to back up is not a
        // failure, and a first save under a new name must be able to go on.
        EXPECT_TRUE(LevelEditor::BackupFile(folder + "/L.xml"));
        // Every file that was there is as it was.
        for (const auto& file : c.files)
            EXPECT_EQ(file.second, test::ReadText(folder + "/" + file.first)) << file.first;
        // Counts everything in the folder, whatever its name. Exactly one more entry than before
        // shows that no temporary file was left behind and no second backup was made.
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            (void)entry, ++count;
        EXPECT_EQ(c.files.size() + (c.backup ? 1 : 0), count);
        if (!c.backup)
            continue;
        const std::string written = test::ReadText(folder + "/" + c.backup);
        const std::string original = c.files[0].second;
        if (c.byteCopy)
            EXPECT_EQ(original, written);
        else
        {
            tinyxml2::XMLDocument document;
            // A level that parses need not be copied byte for byte, so the backup has to parse and
            // hold its "Init", and its text is not compared with the original.
            ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(written.data(), written.size()));
            EXPECT_NE(nullptr, document.RootElement()->FirstChildElement("Init"));
        }
    }
}

// Saves twice under a new name. The first save finds nothing to keep; the second must move the
// first result to ".bak0", which is checked by comparing object counts with a copy parsed between
// the saves.
TEST_F(LevelEditorFilesTest, ASecondSaveLeavesTheFirstAsABackup)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    LevelEditor::sSaveFileName = "Twice.xml";
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    EXPECT_FALSE(std::filesystem::exists("assets/levels/Twice.xml.bak0")) << "a first save under a new name";
    Step();
    Step();
    // Parsed into memory before the second save, because that save replaces the file and the
    // earlier content could then be read from the backup alone.
    tinyxml2::XMLDocument first;
    ASSERT_TRUE(Parse("assets/levels/Twice.xml", first));
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    tinyxml2::XMLDocument backup;
    ASSERT_TRUE(Parse("assets/levels/Twice.xml.bak0", backup));
    EXPECT_EQ(ObjectTypes(first), ObjectTypes(backup));
    EXPECT_FALSE(ObjectTypes(backup).empty());
    // The flag has to be read before the next Step, which rebuilds the bar and clears it. The
    // rebuild is what brings the new backup into the list of levels.
    EXPECT_TRUE(Editor().mRebuildFileBarPending);
    // The level goes on from what was written, without reading its music, layers and skies
    // a second time.
    Step();
    Step();
    nox::LevelLoader* loader = State().GetLevelLoader();
    // After a save the loader works from a new document. The "Init" it keeps must belong to that
    // same document; a pointer into the old one would be left over from the tree that was
    // replaced.
    EXPECT_EQ(loader->mDocument, loader->mInit->GetDocument());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// Notes the loader's document, its path and the number of objects, lets a save fail, and expects
// them unchanged. The loader may take over the new document and path only after the file has been
// written.
TEST_F(LevelEditorFilesTest, AFailedSaveKeepsTheRunningLevel)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    // A folder where the file would go: the rename over it fails.
    std::filesystem::create_directories("assets/levels/Blocked.xml");
    nox::LevelLoader* loader = State().GetLevelLoader();
    // Kept for its address alone. Equal pointers afterwards mean that the loader still holds the
    // very same document, not a fresh one with equal content.
    const tinyxml2::XMLDocument* document = loader->mDocument;
    const std::string path = loader->mFilePath;
    const size_t objects = State().mStateObjects.Size();
    test::Caught().Clear();

    LevelEditor::sSaveFileName = "Blocked.xml";
    EXPECT_FALSE(Editor().SaveLevel(nullptr, false));
    EXPECT_EQ(
        std::vector<std::string>{
            "LevelLoader::SaveXMLFile | Failed to save assets\\levels\\Blocked.xml: Is a directory\n"},
        test::Caught().errorBoxes);
    EXPECT_EQ("level0.xml", Editor().mLevelName);
    EXPECT_EQ(document, loader->mDocument);
    EXPECT_EQ(path, loader->mFilePath);
    // A successful save restarts the level so that it goes on from the new file. After a failure
    // that would throw away the unsaved work, so the state manager must still be plainly running.
    EXPECT_TRUE(mSystem->mStateManager->IsRunning()) << "no restart was asked for";
    Step();
    EXPECT_EQ(objects, State().mStateObjects.Size());
    EXPECT_TRUE(std::filesystem::is_directory("assets/levels/Blocked.xml"));
}

// A save that fails (a name too long for the file system, a folder in the file's place)
// leaves the typed name in "Filename" through the File bar's rebuild: the next save goes
// where the designer aimed it again, never over the open level.
TEST_F(LevelEditorFilesTest, AFailedSaveLeavesItsNameInFilenameForTheNextSave)
{
    const long limit = ::pathconf("assets/levels", _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    std::filesystem::create_directories("assets/levels/Blocked.xml");
    EnterMode(LevelEditor::kStopMode);
    Step();
    const std::string open = test::ReadText("assets/levels/level0.xml");
    const auto shown = []
    {
        plat::bars::Value value;
        EXPECT_TRUE(plat::fake::ReadBarValue("File", "Filename", value));
        return value.text;
    };
    ASSERT_EQ("level0.xml", shown());
    // The two names fail in different ways. The first fits the file system as typed, but ".xml" is
    // added to it and makes it 4 characters too long; the second is a good name whose place is
    // taken by a folder.
    for (const std::string& typed : {std::string(static_cast<std::size_t>(limit), 'n'), std::string("Blocked.xml")})
    {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(plat::fake::EditBarText("File", "Filename", typed));
        // Saving twice is the point: the first failure and the bar's rebuild must leave the typed
        // name in place, and the second save must then fail on that same name instead of
        // succeeding over level0.xml.
        for (int save = 0; save < 2; ++save)
        {
            test::Caught().Clear();
            ASSERT_TRUE(plat::fake::PressBarButton("File", "Save Level"));
            EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size()) << "the box says why";
            // The steps give the File bar time to rebuild. That is the moment when the field could
            // fall back to the running level's name, so it is read after them.
            Step();
            Step();
            EXPECT_EQ(typed, shown());
            EXPECT_EQ(typed, LevelEditor::sSaveFileName);
            EXPECT_EQ("level0.xml", Editor().mLevelName);
        }
        EXPECT_EQ(open, test::ReadText("assets/levels/level0.xml"));
        EXPECT_FALSE(std::filesystem::exists("assets/levels/level0.xml.bak0")) << "the open level was not saved over";
    }
    // A name that fits is written, and the level goes on under it.
    ASSERT_TRUE(plat::fake::EditBarText("File", "Filename", "Copy.xml"));
    ASSERT_TRUE(plat::fake::PressBarButton("File", "Save Level"));
    Step();
    Step();
    EXPECT_TRUE(std::filesystem::is_regular_file("assets/levels/Copy.xml"));
    EXPECT_EQ("Copy.xml", shown());
    EXPECT_EQ(open, test::ReadText("assets/levels/level0.xml"));
}

// Moves a camera spline and the hero in Pause mode and saves. The spline's new place must reach
// the file, while the hero's entry keeps its old text; nothing is reloaded, and each save still
// leaves a backup.
TEST_F(LevelEditorFilesTest, OutsideStopModeASaveWritesBackOnlyTheCameraSplines)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor::sSaveFileName = "level0.xml";
    nox::GameObject* spline = nullptr;
    nox::GameObject* hero = Named("Hero");
    // Keeps the last matching object found. The mask test needs no brackets, as & binds tighter
    // than &&, and the validity check comes first so that a dead handle is not followed.
    for (const auto& entry : State().mStateObjects.mHandles)
        if (entry.second.IsValid() && entry.second->mTypeMask & NOX_GOT_CAMERA_SPLINE)
            spline = entry.second.mObject;
    ASSERT_TRUE(spline && hero);
    tinyxml2::XMLDocument before;
    ASSERT_TRUE(Parse("assets/levels/level0.xml", before));
    spline->mPosition = glm::vec3(11.0f, 22.0f, 33.0f);
    // Moves the hero as well, so that a save of the whole level would be noticed: his position in
    // the file would then differ from the old one.
    hero->mPosition += glm::vec3(40.0f, 0.0f, 0.0f);

    const std::string said = "LevelEditor::SaveLevel | Outside Stop mode only the camera splines were written to";
    // The second round saves over a file that already holds the moved spline. Were the spline
    // added instead of replaced, its count would differ from that of the original level; the two
    // rounds also account for .bak0 and .bak1 below.
    for (int save = 0; save < 2; ++save)
    {
        SCOPED_TRACE(save);
        // The log keeps the lines of earlier saves, so the count before this save is taken and
        // exactly one more is expected.
        const std::size_t saidBefore = test::Count(test::LogFile(), said);
        ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
        EXPECT_EQ(saidBefore + 1, test::Count(test::LogFile(), said)) << "the save says what it wrote";
        tinyxml2::XMLDocument saved;
        ASSERT_TRUE(Parse("assets/levels/level0.xml", saved));
        EXPECT_EQ(ObjectTypes(before), ObjectTypes(saved)) << "each spline once, nothing else added or lost";
        const tinyxml2::XMLElement* objects =
            saved.RootElement()->FirstChildElement("Init")->FirstChildElement("Objects");
        std::string splinePosition;
        std::string heroPosition;
        for (const tinyxml2::XMLElement* o = objects->FirstChildElement("Object"); o;
             o = o->NextSiblingElement("Object"))
        {
            const tinyxml2::XMLElement* position = o->FirstChildElement("Position");
            const std::string text = position && position->GetText() ? position->GetText() : "";
            const std::string type = o->Attribute("Type");
            if (type == "CameraSplineMarked.xml")
                splinePosition = text;
            if (type == "Hero.xml")
                heroPosition = text;
        }
        // The position (11, 22, 33) is written as three numbers with blanks between and no
        // decimals. The three values differ so that swapped coordinates would show.
        EXPECT_EQ("11 22 33", splinePosition);
        // The hero keeps its place in the file.
        const tinyxml2::XMLElement* oldObjects =
            before.RootElement()->FirstChildElement("Init")->FirstChildElement("Objects");
        for (const tinyxml2::XMLElement* o = oldObjects->FirstChildElement("Object"); o;
             o = o->NextSiblingElement("Object"))
        {
            if (std::string(o->Attribute("Type")) == "Hero.xml")
            {
                EXPECT_STREQ(o->FirstChildElement("Position")->GetText(), heroPosition.c_str());
            }
        }
        EXPECT_TRUE(mSystem->mStateManager->IsRunning()) << "no reload, no restart";
    }
    EXPECT_TRUE(std::filesystem::exists("assets/levels/level0.xml.bak0"));
    EXPECT_TRUE(std::filesystem::exists("assets/levels/level0.xml.bak1"));
}

// Runs the three actions that can ask a question through its answers. "Yes" goes on only if the
// save succeeds, "No" goes on without a save, "Cancel" stays; outside Stop the question offers
// just OK and Cancel, and nothing is saved.
TEST_F(LevelEditorFilesTest, SaveFirstQuestionsGoOnOnlyAfterASuccessfulSave)
{
    using plat::Answer;
    // Stays in place for the whole table: rows that save as "Blocked.xml" get an acceptable name
    // whose write fails, unlike the row with "level_empty.xml", which is refused before anything
    // is written.
    std::filesystem::create_directories("assets/levels/Blocked.xml");
    enum Action
    {
        kLeaveStop,
        kNewLevel,
        kLoadLevel
    };
    struct Case
    {
        const char* what;
        int mode;
        Action action;
        const char* saveName;
        std::vector<Answer> answers;
        const char* caption;
        const char* text;
        bool saved;
        bool goesOn;
    };
    const char* kSaveNew = "Do you want to save before creating a new level?";
    const char* kSaveLoad = "Do you want to save before loading a new level?";
    const char* kSaveMode = "Do you want to save before continuing?";
    // The mode numbers are 1 for Pause, 2 for Stop and 4 for Play. "saved" and "goesOn" are
    // separate because they can differ: after "No" in Stop the new level comes although nothing
    // was written, so that row is false and then true.
    const Case cases[] = {
        {"leaving Stop, saved",
         2,
         kLeaveStop,
         "Mode.xml",
         {Answer::Yes},
         "Changing Editor Mode",
         kSaveMode,
         true,
         true},
        {"leaving Stop, the save fails",
         2,
         kLeaveStop,
         "Blocked.xml",
         {Answer::Yes},
         "Changing Editor Mode",
         kSaveMode,
         false,
         false},
        {"leaving Stop, the name is refused",
         2,
         kLeaveStop,
         "level_empty.xml",
         {Answer::Yes},
         "Changing Editor Mode",
         kSaveMode,
         false,
         false},
        {"new level in Pause, OK",
         1,
         kNewLevel,
         "Unused.xml",
         {Answer::Ok},
         "Creating new level",
         "Are you sure you want to create a new level? ",
         false,
         true},
        {"new level in Play, cancelled",
         4,
         kNewLevel,
         "Unused.xml",
         {Answer::Cancel},
         "Creating new level",
         "Are you sure you want to create a new level? ",
         false,
         false},
        {"new level in Stop, saved",
         2,
         kNewLevel,
         "New.xml",
         {Answer::Yes},
         "Creating new level",
         kSaveNew,
         true,
         true},
        {"new level in Stop, the save fails",
         2,
         kNewLevel,
         "Blocked.xml",
         {Answer::Yes},
         "Creating new level",
         kSaveNew,
         false,
         false},
        {"new level in Stop, not saved",
         2,
         kNewLevel,
         "Unsaved.xml",
         {Answer::No},
         "Creating new level",
         kSaveNew,
         false,
         true},
        {"new level in Stop, cancelled",
         2,
         kNewLevel,
         "Unsaved.xml",
         {Answer::Cancel},
         "Creating new level",
         kSaveNew,
         false,
         false},
        {"loading in Pause, OK",
         1,
         kLoadLevel,
         "Unused.xml",
         {Answer::Ok},
         "Loading new level",
         "Are you sure you want to load ",
         false,
         true},
        {"loading in Stop, saved",
         2,
         kLoadLevel,
         "Load.xml",
         {Answer::Yes},
         "Loading new level",
         kSaveLoad,
         true,
         true},
        {"loading in Stop, the save fails",
         2,
         kLoadLevel,
         "Blocked.xml",
         {Answer::Yes},
         "Loading new level",
         kSaveLoad,
         false,
         false},
        {"loading in Stop, cancelled",
         2,
         kLoadLevel,
         "Unsaved.xml",
         {Answer::Cancel},
         "Loading new level",
         kSaveLoad,
         false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReachMode(c.mode);
        LevelEditor& editor = Editor();
        editor.BuildLevelList();
        // Another level than the running one.
        const std::string other = editor.mLevelName == "level1.xml" ? "level2.xml" : "level1.xml";
        const auto listed = std::find(editor.mLevelFiles.begin(), editor.mLevelFiles.end(), other);
        ASSERT_NE(editor.mLevelFiles.end(), listed);
        // Has to come after BuildLevelList, which puts its own proposal into sSaveFileName and
        // would overwrite the row's name.
        LevelEditor::sSaveFileName = c.saveName;
        // Clears what ReachMode asked on its way out of Stop, so that exactly one question can be
        // expected below.
        plat::fake::ClearQuestions();
        plat::fake::ClearMessageBoxes();
        for (Answer answer : c.answers)
            plat::fake::QueueAnswer(answer);
        const char* target = nullptr;
        switch (c.action)
        {
        case kLeaveStop:
            editor.ChangeMode(LevelEditor::kGameMode);
            break;
        case kNewLevel:
            editor.NewLevel();
            target = "Level_Empty.xml";
            break;
        case kLoadLevel:
            // LoadLevel takes a place in mLevelFiles, not a name, so the position is worked out
            // from the iterator. The list must not be rebuilt in between.
            editor.LoadLevel(static_cast<int>(listed - editor.mLevelFiles.begin()));
            target = other.c_str();
            break;
        }
        ASSERT_EQ(1u, plat::fake::Questions().size());
        EXPECT_EQ(c.caption, plat::fake::Questions()[0].caption);
        // Only the question asked on loading outside Stop names the level; the table holds the
        // fixed part of its text. With level1.xml chosen it reads "Are you sure you want to load
        // level1.xml".
        const bool named = c.action == kLoadLevel && c.mode != LevelEditor::kStopMode;
        EXPECT_EQ(named ? c.text + other : c.text, plat::fake::Questions()[0].text);
        // Asks for a regular file and not just for existence, because Blocked.xml does exist, as a
        // folder, and would otherwise count as saved.
        EXPECT_EQ(c.saved, std::filesystem::is_regular_file(std::string("assets/levels/") + c.saveName));
        // Read before the steps below, while the new state is still waiting to take over. After
        // them it would have become the current state and there would be nothing here to look at.
        nox::GameState* next = mSystem->mStateManager->mNextState;
        if (target)
        {
            EXPECT_EQ(c.goesOn, next != nullptr);
            if (next)
            {
                EXPECT_EQ(target, next->GetLevelName());
            }
        }
        else
            EXPECT_EQ(c.goesOn ? LevelEditor::kGameMode : LevelEditor::kStopMode, LevelEditor::CurrentMode());
        Step();
        Step();
        if (target && c.goesOn)
        {
            // Editor() is called anew here: the reference taken at the top of the loop belongs to
            // the editor that the level change has replaced.
            EXPECT_EQ(target, Editor().mLevelName) << "a new editor on the new level";
        }
    }
}

// Picking the entry that is already selected is no request to reload. Neither a question nor a
// waiting state may come of it, even though the index is a valid one.
TEST_F(LevelEditorFilesTest, ChoosingTheRunningLevelAgainAsksNothing)
{
    EnterMode(LevelEditor::kPauseMode);
    Editor().BuildLevelList();
    ASSERT_GE(Editor().mLoadedLevelIndex, 0);
    EXPECT_EQ("level0.xml", Editor().mLevelFiles[static_cast<size_t>(Editor().mLoadedLevelIndex)]);
    plat::fake::ClearQuestions();
    Editor().LoadLevel(Editor().mLoadedLevelIndex);
    EXPECT_TRUE(plat::fake::Questions().empty());
    EXPECT_EQ(nullptr, mSystem->mStateManager->mNextState);
}

// A save leaves the old file beside the level as a backup, listed under it: choosing it opens
// the old copy, and saving that copy writes a level of its own, the backup and the level
// both left as they are.
TEST_F(LevelEditorFilesTest, ABackupIsListedBesideItsLevelAndOpensTheOldCopy)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    ASSERT_NE(nullptr, Named("Hero"));
    const float oldX = Named("Hero")->mPosition.x;
    // Moves the hero far enough to tell the two files apart: the new level0.xml has him at oldX +
    // 12, the backup at oldX. The later check allows 1 unit, well below those 12.
    Named("Hero")->mPosition.x = oldX + 12.0f;
    LevelEditor::sSaveFileName = "level0.xml";
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    Step();
    Step();
    const std::string level = test::ReadText("assets/levels/level0.xml");
    const std::string backup = test::ReadText("assets/levels/level0.xml.bak0");
    ASSERT_FALSE(backup.empty());

    const std::vector<std::string> labels = plat::fake::BarEnumLabels("File", "Loaded Level");
    const auto listed = std::find(labels.begin(), labels.end(), "level0.xml");
    ASSERT_NE(labels.end(), listed);
    // Makes sure that there is an entry after the level before the next line reads it.
    ASSERT_NE(labels.end(), listed + 1);
    EXPECT_EQ("level0.xml.bak0", *(listed + 1)) << "the backup right under its level";

    // "No" lets the backup open without saving the current level first. A save here would write
    // level0.xml again and leave a second backup, which the end of the test rules out.
    plat::fake::QueueAnswer(plat::Answer::No);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "Loaded Level", "level0.xml.bak0"));
    Step();
    Step();
    EXPECT_EQ("level0.xml.bak0", Editor().GetState()->GetLevelName());
    EXPECT_FALSE(Editor().GetState()->LoadFailed());
    ASSERT_NE(nullptr, Named("Hero"));
    // The level opens in Game mode, where the hero may already have stirred.
    EXPECT_NEAR(oldX, Named("Hero")->mPosition.x, 1.0f) << "the level as it was before the save";
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);

    // Saved, the old copy becomes a level of its own name.
    ReachMode(LevelEditor::kStopMode);
    plat::bars::Value shown;
    ASSERT_TRUE(plat::fake::ReadBarValue("File", "Loaded Level", shown));
    // The bar gives the chosen entry as a number, which is a place in the editor's list of files.
    EXPECT_EQ("level0.xml.bak0", Editor().mLevelFiles[static_cast<size_t>(shown.number)]);
    EXPECT_EQ("level0.xml.bak0", LevelEditor::sSaveFileName);
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    Step();
    Step();
    // The backup's name does not end in ".xml", so the save adds it, by the same rule as for typed
    // names. That is what keeps the backup itself from being written over.
    EXPECT_EQ("level0.xml.bak0.xml", Editor().mLevelName);
    tinyxml2::XMLDocument copy;
    ASSERT_TRUE(Parse("assets/levels/level0.xml.bak0.xml", copy));
    EXPECT_EQ(backup, test::ReadText("assets/levels/level0.xml.bak0"));
    EXPECT_EQ(level, test::ReadText("assets/levels/level0.xml"));
    EXPECT_FALSE(std::filesystem::exists("assets/levels/level0.xml.bak1"));
    EXPECT_FALSE(std::filesystem::exists("assets/levels/level0.xml.bak0.xml.bak0")) << "a first save of that name";
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

// Shift+O opens the level afresh from its file: the file open now, which a save under a new
// name or "Loaded Level" has made another than the one the editor started on.
TEST_F(LevelEditorFilesTest, ShiftOReloadsTheLevelOpenNow)
{
    // Shift is held around the key and let go again, so that later taps are not taken as shifted.
    // The step at the end lets the new state take over.
    const auto reload = [this]
    {
        Hold(kShift, true);
        Tap('O');
        Hold(kShift, false);
        Step();
    };
    EnterMode(LevelEditor::kStopMode);
    Step();
    // A name other than the one the editor started on, so that reloading the first level by
    // mistake would show in the name.
    LevelEditor::sSaveFileName = "m7.xml";
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    Step();
    Step();
    ASSERT_EQ("m7.xml", Editor().mLevelName);
    // Kept for its address only, to be compared after the reload, and not followed there: the old
    // state is no longer the editor's.
    const GameplayState* saved = Editor().GetState();
    reload();
    EXPECT_NE(saved, Editor().GetState()) << "a new state on the file";
    EXPECT_EQ("m7.xml", Editor().GetState()->GetLevelName());
    EXPECT_EQ("m7.xml", Editor().mLevelName);
    EXPECT_FALSE(Editor().GetState()->LoadFailed());
    EXPECT_EQ(LevelEditor::kGameMode, LevelEditor::CurrentMode()) << "as every level opens";

    // After the reload the editor is in Game mode, and the backtick brings Pause and its bars.
    // Outside Stop the question takes OK instead of Yes or No, hence the answer queued next.
    Tap(kBacktick);
    plat::fake::QueueAnswer(plat::Answer::Ok);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "Loaded Level", "level1.xml"));
    Step();
    Step();
    ASSERT_EQ("level1.xml", Editor().mLevelName);
    reload();
    EXPECT_EQ("level1.xml", Editor().GetState()->GetLevelName());
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

// A level file that cannot be read, chosen in "Loaded Level", opens empty under a new editor
// with the loader's complaint: the designer stays in the editor and goes on to another file.
TEST_F(LevelEditorFilesTest, ALevelThatCannotBeReadOpensEmptyInTheEditorAndAnotherFileCanBeChosen)
{
    struct Case
    {
        const char* file;
        const char* bytes;
        const char* error;
    };
    // The three files fail in different ways: elements left open, no bytes at all, and well-formed
    // text without a root element. The empty file's message has no "malformed XML", since there is
    // nothing to parse.
    const Case cases[] = {
        {"Broken.xml", "<Level><Init><Objects><Object Type=\"Crate.xml\">",
         "LevelLoader::LoadXMLFile | Unable to load Broken.xml: malformed XML"},
        {"Empty.xml", "", "LevelLoader::LoadXMLFile | Unable to load Empty.xml"},
        {"Remarks.xml", "<?xml version=\"1.0\"?><!-- no element -->",
         "LevelLoader::LoadXMLFile | Unable to load Remarks.xml: malformed XML: no root element"},
    };
    // Written before any bar is shown, so that the list under "Loaded Level" has them when they
    // are chosen by name.
    for (const Case& c : cases)
        mTree.Write(std::string("levels/") + c.file, c.bytes);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The second and third rounds start from the empty level of the round before, in Pause.
        // Reaching Stop again shows that the editor can still be worked on such a level.
        ReachMode(LevelEditor::kStopMode);
        test::Caught().Clear();
        plat::fake::ClearQuestions();
        plat::fake::QueueAnswer(plat::Answer::No);
        ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "Loaded Level", c.file));
        ASSERT_EQ(1u, plat::fake::Questions().size());
        Step();
        Step();

        EXPECT_TRUE(mSystem->mRunning);
        // The failed level must replace the old state. A second entry on the stack would mean that
        // the old level still stood beneath the empty one.
        ASSERT_EQ(1u, mSystem->mStateManager->mStateStack.size());
        GameplayState* state = static_cast<GameplayState*>(mSystem->mStateManager->GetCurrentState());
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(c.file, state->GetLevelName());
        EXPECT_TRUE(state->LoadFailed());
        ASSERT_NE(nullptr, LevelEditor::sInstance) << "the editor runs on";
        EXPECT_EQ(state, Editor().GetState());
        EXPECT_EQ(c.file, Editor().mLevelName);
        EXPECT_EQ(0u, state->mLevelObjects.Size()) << "an empty level";
        EXPECT_EQ(nullptr, Named("Hero"));
        EXPECT_EQ(1, test::BoxesContaining(c.error)) << "the loader's complaint, once";
        EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);

        // The new editor starts in Game mode; the backtick brings its bars, and the running
        // (empty) level is the one "Loaded Level" shows.
        Tap(kBacktick);
        ASSERT_EQ(LevelEditor::kPauseMode, LevelEditor::CurrentMode());
        plat::bars::Value shown;
        ASSERT_TRUE(plat::fake::ReadBarValue("File", "Loaded Level", shown));
        EXPECT_EQ(c.file, Editor().mLevelFiles[static_cast<size_t>(shown.number)]);
        // Runs the empty level for a while, with no hero or other level object, to show that the
        // game does not stop some steps later for want of them.
        Steps(30);
        EXPECT_TRUE(mSystem->mRunning);
    }

    // Another file chosen from there opens as usual.
    plat::fake::QueueAnswer(plat::Answer::Ok);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "Loaded Level", "level1.xml"));
    Step();
    Step();
    EXPECT_EQ("level1.xml", Editor().mLevelName);
    EXPECT_FALSE(Editor().GetState()->LoadFailed());
    EXPECT_NE(nullptr, Named("Hero"));
}

// Follows one prefab from the selection to the file and back into the world, then goes through
// what must be refused: the hero alone, names that are paths, archetypes outside their folder and
// a prefab that does not exist.
TEST_F(LevelEditorFilesTest, APrefabHoldsTheSelectionAroundItsCentreAndIsPlacedBeforeTheCamera)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    LevelEditor& editor = Editor();
    nox::GameObject* left = Make("RewindCrate.xml", "left", glm::vec3(10.0f, 0.0f, 0.0f));
    nox::GameObject* right = Make("RewindCrate.xml", "right", glm::vec3(20.0f, 0.0f, 0.0f));
    ASSERT_TRUE(left && right);
    const auto select = [&](std::vector<nox::GameObject*> objects)
    {
        editor.ClearSelection();
        for (nox::GameObject* object : objects)
            editor.SelectObject(nox::GameObjectHandle(object->GetID(), object));
        editor.UpdateGizmo();
    };
    select({left, right});
    editor.mPrefabName = "Pair";
    editor.SavePrefabXML();
    tinyxml2::XMLDocument prefab;
    ASSERT_TRUE(Parse("assets/prefab/Pair.xml", prefab));
    ASSERT_STREQ("Objects", prefab.RootElement()->Name());
    std::map<std::string, std::string> positions;
    for (const tinyxml2::XMLElement* o = prefab.RootElement()->FirstChildElement("Object"); o;
         o = o->NextSiblingElement("Object"))
        positions[o->FirstChildElement("Name")->GetText()] = o->FirstChildElement("Position")->GetText();
    // The crates stand at x = 10 and x = 20, so their centre is 15 and the stored places are 10 -
    // 15 = -5 and 20 - 15 = 5. Keeping offsets instead of world positions is what lets the prefab
    // be placed anywhere.
    EXPECT_EQ((std::map<std::string, std::string>{{"left", "-5 0 0"}, {"right", "5 0 0"}}), positions);
    EXPECT_EQ(glm::vec3(10.0f, 0.0f, 0.0f), left->mPosition) << "the objects stay where they are";
    EXPECT_TRUE(editor.mRebuildCreateBarPending);

    // The hero alone is never a prefab; typed names are not paths.
    test::Caught().Clear();
    select({Named("Hero")});
    editor.mPrefabName = "HeroAlone";
    editor.SavePrefabXML();
    EXPECT_FALSE(std::filesystem::exists("assets/prefab/HeroAlone.xml"));
    EXPECT_EQ(std::vector<std::string>{"Hero object cannot be saved\n"}, test::Caught().errorBoxes);
    select({left});
    // The empty name and the three that hold a separator are each refused with one message box.
    // The first path would lead from the prefab folder to assets/Escaped.xml, which is looked for
    // below.
    for (const char* name : {"", "../Escaped", "a/b", "a\\b"})
    {
        SCOPED_TRACE(name);
        plat::fake::ClearMessageBoxes();
        editor.mPrefabName = name;
        editor.SavePrefabXML();
        EXPECT_EQ(1u, plat::fake::MessageBoxes().size());
    }
    EXPECT_FALSE(std::filesystem::exists("assets/Escaped.xml"));

    // Placed 100 units before the camera, 5 either side, selected and following the mouse.
    LookAt(glm::vec3(0.0f), 150.0f);
    editor.ClearSelection();
    editor.CreatePrefabXML("Pair.xml");
    EXPECT_EQ(2u, editor.mSelection.Size());
    // The x values are collected and sorted because the order of the handles in the selection need
    // not follow the objects' places.
    std::vector<float> xs;
    for (const auto& entry : editor.mSelection.mHandles)
    {
        const glm::vec3 at = entry.second->mPosition;
        EXPECT_NEAR(50.0f, at.z, 1e-3f);
        EXPECT_NEAR(0.0f, at.y, 1e-3f);
        xs.push_back(at.x);
    }
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(2u, xs.size());
    EXPECT_NEAR(-5.0f, xs[0], 1e-3f);
    EXPECT_NEAR(5.0f, xs[1], 1e-3f);
    EXPECT_TRUE(editor.mPlacingNewObjects);
    EXPECT_EQ(0, editor.mGizmoType);
    ASSERT_NE(nullptr, editor.mGizmo);
    EXPECT_NEAR(50.0f, editor.mSelectionCentre.z, 1e-3f);
    EXPECT_NEAR(0.0f, editor.mSelectionCentre.x, 1e-3f);

    // A prefab file is outside input: an archetype that leads out of its folder is refused.
    mTree.Write("prefab/Odd.xml", "<Objects><Object Type=\"../levels/level0.xml\"/><Object/>"
                                  "<Object Type=\"RewindCrate.xml\"><Name>odd</Name></Object></Objects>");
    test::Caught().Clear();
    // Ends the placing that the first prefab began, so that this call starts from the same footing
    // as a fresh one.
    editor.mPlacingNewObjects = false;
    editor.CreatePrefabXML("Odd.xml");
    EXPECT_EQ(1u, editor.mSelection.Size());
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_NE(std::string::npos, test::Caught().errorBoxes[0].find("Refusing archetype ../levels/level0.xml"));
    // A missing prefab makes nothing.
    test::Caught().Clear();
    editor.mPlacingNewObjects = false;
    editor.ClearSelection();
    editor.CreatePrefabXML("Missing.xml");
    EXPECT_EQ(0u, editor.mSelection.Size());
    EXPECT_EQ(std::vector<std::string>{"LevelEditor::CreatePrefabXML | Failed to load assets\\prefab\\Missing.xml\n"},
              test::Caught().errorBoxes);
    EXPECT_FALSE(editor.mPlacingNewObjects);
}

// Presses D with a prefab chosen, and again while its objects still follow the mouse. The first
// press makes the prefab's three objects and selects them; the second must make nothing.
TEST_F(LevelEditorFilesTest, KeyDPlacesTheChosenPrefab)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor& editor = Editor();
    // The list and the index are set by hand, so that the test does not depend on the order in
    // which the folder's prefabs are listed.
    editor.mPrefabFiles = {"CrateStack.xml"};
    editor.mPrefabListIndex = 0;
    // The level's objects, without the gizmo's handles.
    const auto levelObjects = [this]()
    {
        size_t count = 0;
        // The gizmo's handles are objects of the state too, and appear once something is selected.
        // Counted in, they would make the growth larger than the prefab's three.
        for (const auto& entry : State().mStateObjects.mHandles)
            count += entry.second.IsValid() && !(entry.second->GetTypeMask() & GAME_GOT_GIZMO) ? 1 : 0;
        return count;
    };
    const size_t before = levelObjects();
    Tap('D');
    EXPECT_EQ(before + 3, levelObjects());
    EXPECT_EQ(3u, editor.mSelection.Size());
    EXPECT_TRUE(editor.mPlacingNewObjects);
    // They follow the mouse on the move gizmo.
    EXPECT_NE(nullptr, dynamic_cast<TranslationGizmo*>(editor.mGizmo));
    // While the new objects follow the mouse, D places nothing more; Shift+D is the clone.
    Tap('D');
    EXPECT_EQ(before + 3, levelObjects());
}

// C and D in the same step: C has the step, even when it has nothing to make.
TEST_F(LevelEditorFilesTest, KeyDPlacesNothingInAStepWithC)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor& editor = Editor();
    editor.mPrefabFiles = {"CrateStack.xml"};
    editor.mPrefabListIndex = 0;
    // With no object files C has nothing to make. D must still be ignored, so an unchanged count
    // shows that the key is given up to C and not merely that C came first.
    editor.mObjectFiles.clear();
    const size_t before = State().mStateObjects.mHandles.size();
    // Both keys go down before the one Step, so the editor sees them together. A tap for each
    // would spread them over separate steps and miss the case.
    plat::fake::PushKey('C', true);
    plat::fake::PushKey('D', true);
    Step();
    plat::fake::PushKey('C', false);
    plat::fake::PushKey('D', false);
    Step();
    EXPECT_EQ(before, State().mStateObjects.mHandles.size());
    EXPECT_FALSE(editor.mPlacingNewObjects);
}

// Looks at the File bar in Pause and again in Stop. Saving and choosing levels are offered in
// both, while names, prefabs and level settings appear in Stop alone; there the edits must reach
// the editor and the graphics manager.
TEST_F(LevelEditorFilesTest, TheFileBarOffersNamesAndLevelSettingsOnlyInStop)
{
    EnterMode(LevelEditor::kPauseMode);
    // The layout is fetched at each call, since the bar's items change with the mode and a layout
    // kept from Pause would say nothing about Stop.
    const auto has = [](const std::string& item)
    {
        const std::vector<std::string> layout = plat::fake::BarLayout("File");
        return std::find(layout.begin(), layout.end(), item) != layout.end();
    };
    const char* const stopOnly[] = {"Save/Filename",           "Prefab/Prefab Name",
                                    "Prefab/Save Prefab",      "Level Setting/Global Ambient",
                                    "Level Setting/Fog Color", "Skybox/Add Skybox"};
    for (const char* item : {"Create New Level", "Save/Save Level", "Loaded Level"})
        EXPECT_TRUE(has(item)) << item;
    for (const char* item : stopOnly)
        EXPECT_FALSE(has(item)) << item;
    // "Loaded Level" lists every file of the levels folder, the backups a save leaves
    // beside them too, and shows the running level, which is also the name a save
    // proposes.
    for (const char* backup : {"level0.xml.bak0", "level0.xml.bak12", "Kept.bak"})
        mTree.Write(std::string("levels/") + backup, "<Level/>");
    std::vector<std::string> listed = plat::ListFolder("assets/levels", "*");
    std::sort(listed.begin(), listed.end());
    // Checks the expectation itself: were the backups missing from the folder listing, the
    // comparison below could hold without them.
    ASSERT_NE(listed.end(), std::find(listed.begin(), listed.end(), "level0.xml.bak12"));
    // The files were added behind the editor's back, so the rebuild is asked for by hand; the next
    // Step reads the folder again.
    Editor().mRebuildFileBarPending = true;
    Step();
    // Compares order as well as content: the labels must come sorted, which puts a level's backups
    // after it.
    EXPECT_EQ(listed, plat::fake::BarEnumLabels("File", "Loaded Level"));
    plat::bars::Value shown;
    ASSERT_TRUE(plat::fake::ReadBarValue("File", "Loaded Level", shown));
    EXPECT_EQ("level0.xml", listed[static_cast<size_t>(shown.number)]);
    EXPECT_EQ("level0.xml", LevelEditor::sSaveFileName);

    ReachMode(LevelEditor::kStopMode);
    for (const char* item : stopOnly)
        EXPECT_TRUE(has(item)) << item;
    ASSERT_TRUE(plat::fake::EditBarText("File", "Filename", "Typed.xml"));
    EXPECT_EQ("Typed.xml", LevelEditor::sSaveFileName);
    ASSERT_TRUE(plat::fake::EditBarText("File", "Prefab Name", "Crates"));
    EXPECT_EQ("Crates", Editor().mPrefabName);
    // Four different values, so that channels swapped between the bar and the graphics manager
    // would be noticed.
    ASSERT_TRUE(plat::fake::EditBarColor("File", "Global Ambient", 1, 2, 3, 4));
    const nox::Color ambient = mSystem->mGraphicsManager->mGlobalAmbient;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), (std::vector<int>{ambient.r, ambient.g, ambient.b, ambient.a}));
}

// Sets the running level's name by hand and rebuilds the list, without loading anything. The name
// is matched against the folder without regard to case, but the entry shown and the save name
// proposed use the folder's spelling.
TEST_F(LevelEditorFilesTest, LevelNamesKeepTheCaseTheFolderGivesThem)
{
    mTree.Write("levels/MixedCase.xml", test::ReadText("assets/levels/level1.xml"));
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor& editor = Editor();
    struct Case
    {
        const char* running;
        const char* listed; // the entry shown, or null when none matches
        const char* proposed;
    };
    // "mixedcase.xml" finds "MixedCase.xml" and proposes it in that spelling. The empty level is
    // found in the list but never proposed, as a save over it would be refused, so "NewLevel.xml"
    // stands in. "Gone.xml" has no entry and gets the same proposal.
    const Case cases[] = {
        {"level0.xml", "level0.xml", "level0.xml"},
        {"mixedcase.xml", "MixedCase.xml", "MixedCase.xml"},
        {"Level_Empty.xml", "Level_Empty.xml", "NewLevel.xml"},
        {"LEVEL_EMPTY.XML", "Level_Empty.xml", "NewLevel.xml"},
        {"Gone.xml", nullptr, "NewLevel.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.running);
        // The index from the case before. When no file matches, it must stay at that value instead
        // of being reset; for "Gone.xml" it still points to the empty level's entry.
        const int before = editor.mLoadedLevelIndex;
        editor.mLevelName = c.running;
        editor.BuildLevelList();
        EXPECT_EQ(c.running, editor.mLevelName) << "the running name is not changed";
        if (c.listed)
        {
            ASSERT_GE(editor.mLoadedLevelIndex, 0);
            EXPECT_EQ(c.listed, editor.mLevelFiles[static_cast<size_t>(editor.mLoadedLevelIndex)]);
        }
        else
            EXPECT_EQ(before, editor.mLoadedLevelIndex);
        EXPECT_EQ(c.proposed, LevelEditor::sSaveFileName);
    }
}

// A skybox lives in two lists that must stay in step by index: the state's descriptions, and the
// graphics manager's skyboxes that are drawn. Adding, editing and deleting through the bar must
// change both, and entries made for an older layout must do nothing.
TEST_F(LevelEditorFilesTest, SkyboxEntriesEditBothListsAndRefuseStaleOrPendingBindings)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    // References to the lists themselves, not to their elements. Adding and deleting may move the
    // elements, so the last one is asked for anew with back() each time.
    std::vector<SkyboxDescription>& skies = State().mSkyboxDescriptions;
    std::vector<nox::Skybox>& shown = mSystem->mGraphicsManager->mSkyboxes;
    const size_t count = skies.size();
    ASSERT_EQ(count, shown.size());
    ASSERT_TRUE(plat::fake::PressBarButton("File", "Add Skybox"));
    EXPECT_TRUE(Editor().mRebuildFileBarPending);
    EXPECT_EQ(count + 1, skies.size());
    EXPECT_EQ(count + 1, shown.size());
    Step();
    EXPECT_FALSE(Editor().mRebuildFileBarPending);
    const std::string last = "Skybox #" + std::to_string(count + 1);
    // With two skyboxes already there, the new one's groups are named "Scale" and "Initial Rot"
    // with two blanks after them. The differing blanks keep the group names apart while they look
    // the same on the bar.
    const std::string blanks(count, ' ');

    // The new skybox's sub-groups carry as many blanks as skyboxes stand before it.
    const plat::bars::Item* axis = plat::fake::FindBarItem("File", "Initial Rot" + blanks + "/Axis Angle");
    ASSERT_NE(nullptr, axis);
    ASSERT_NE(nullptr, axis->setCallback);
    // An axis is normalised when its rotation is made: a quarter turn about a long y axis.
    skies.back().mInitialAngle = 90.0f;
    const glm::vec3 longY(0.0f, 2.0f, 0.0f);
    // The callback is called directly with a whole vector, the way the bar hands over an axis, and
    // it makes the rotation from the angle set just above.
    axis->setCallback(&longY, axis->clientData);
    const glm::quat q = shown.back().mInitialOrientation;
    EXPECT_NEAR(1.0f, glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1e-5f);
    // A quarter turn about y has the half angle of 45 degrees, so y is sin 45 = 0.7071. Had the
    // axis of length 2 been used as it is, y would be 1.4142 and the quaternion would not have
    // length 1.
    EXPECT_NEAR(std::sqrt(0.5f), q.y, 1e-5f);
    EXPECT_EQ(q, skies.back().mInitialOrientation);

    // Scale goes to both lists.
    ASSERT_TRUE(plat::fake::EditBarValue("File", "Scale" + blanks + "/X", 7.0));
    EXPECT_EQ(7.0f, skies.back().mScale.x);
    EXPECT_EQ(7.0f, shown.back().mScale.x);

    // While the bar waits for its rebuild the lists may have changed under it: no entry acts.
    const plat::bars::Item* speed = plat::fake::FindBarItem("File", "Animated Rot" + blanks + "/Speed");
    ASSERT_NE(nullptr, speed);
    // Sets the flag by hand to stand in for a change that has not yet reached the bar. Both
    // callbacks have to look at it before they use the index they were made with.
    Editor().mRebuildFileBarPending = true;
    const float fast = 5.0f;
    speed->setCallback(&fast, speed->clientData);
    EXPECT_NE(fast, skies.back().mRotationSpeed);
    // A value that the callback would overwrite if it acted. Finding it unchanged shows that the
    // getter wrote nothing at all.
    float read = -1.0f;
    speed->getCallback(&read, speed->clientData);
    EXPECT_EQ(-1.0f, read) << "the shown value stays";
    Step();

    // Delete takes the skybox out of both lists; until the bar is rebuilt its entries reach
    // nothing, not even the skybox that took its place.
    ASSERT_TRUE(plat::fake::PressBarButton("File", "Scale" + blanks + "/Delete"));
    EXPECT_EQ(count, skies.size());
    EXPECT_EQ(count, shown.size());
    // Aimed at the deleted skybox before the rebuild. Whether the bar takes the edit does not
    // matter here, so its result is not checked; what counts is that 9 turns up in none of the
    // remaining skies.
    plat::fake::EditBarValue("File", "Scale" + blanks + "/Y", 9.0);
    for (const SkyboxDescription& sky : skies)
        EXPECT_NE(9.0f, sky.mScale.y);
    Step();
    const std::vector<std::string> layout = plat::fake::BarLayout("File");
    EXPECT_EQ(layout.end(),
              std::find_if(layout.begin(), layout.end(),
                           [&](const std::string& item)
                           { return item.find("Skybox #" + std::to_string(count + 1)) != std::string::npos; }));
}
