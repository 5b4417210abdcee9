// "Editor.cfg": what the editor writes for its inspectors when it ends, and what the next
// editor makes of a file edited by hand, faults included.
#include "core/EngineEnums.h"
#include "core/PathManager.h"
#include "editor/EditorTestWorld.h"
#include "editor/inspectors/Inspector.h"
#include "game/GameEnums.h"
#include "states/GameStateManager.h"
#include "support/TestSupport.h"

#include "platform/Files.h"
#include "platform/fake/FakeTweakBars.h"

#include <tinyxml2.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Each test drives the editor through its real life cycle and looks at "Editor.cfg" on disk.
// EndEditor makes the running editor write the file, WriteConfig replaces its text, and
// StartEditor brings up an editor that reads it; ReadWritten parses the result back for
// comparison. A test that restarts the editor has to end the old one before it calls WriteConfig,
// because the ending editor writes the same path and would overwrite the edit. The table of single
// files skips the restart and calls ReadEditorConfig on the running editor instead.
class EditorConfigTest : public test::EditorTestWorld
{
protected:
    static std::string ConfigPath()
    {
        // Callers cut this path at its last '/' to get the folder, so the native form has to keep
        // forward slashes.
        return plat::ToNativePath(nox::PathManager::Instance()->GetPath(NOX_PATH_CONFIG, "Editor.cfg"));
    }

    static void WriteConfig(const std::string& text)
    {
        // The + 1 keeps the slash, so "a/b/Editor.cfg" gives "a/b/". The folder is made first
        // because a test may write the file before any editor has ended.
        plat::CreateFolder(ConfigPath().substr(0, ConfigPath().rfind('/') + 1));
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // and fails again at its own checks.
        ASSERT_TRUE(plat::WriteFileAtomic(ConfigPath(), text));
    }

    // The key is the component type number. at() throws for a type that has no inspector, so a
    // wrong number in a test ends it at once instead of adding an empty entry to the map.
    InspectorBase& Inspector(int type) const { return *Editor().mInspectors.at(type); }

    // The running editor ends as when its gameplay state leaves the stack.
    void EndEditor()
    {
        // The instance is checked only after a step has followed the pop. Once this returns, the
        // file can be read or replaced without the old editor touching it again.
        mSystem->mStateManager->PopState();
        Step();
        ASSERT_EQ(nullptr, LevelEditor::sInstance);
    }

    // The game runs again, and its gameplay state on the start level makes the next editor.
    void StartEditor()
    {
        mSystem->mRunning = true;
        mSystem->mStateManager->PushState<GameplayState>("level0.xml");
        Step();
        Step();
        ASSERT_NE(nullptr, LevelEditor::sInstance);
    }

    // The written file: each element's type attribute to (expanded, group name).
    struct Written
    {
        // Two elements of the same type share one entry here and the later one wins. Comparing the
        // size of this map with count is therefore what shows up duplicates.
        std::map<std::string, std::pair<std::string, std::string>> byType;
        int count = 0;
        // Every element is an "Inspector" with the one attribute "Type" and exactly the
        // children "Expanded" then "GroupName".
        bool wellFormed = true;
    };
    // Walks the top-level elements as siblings, since the file has no single root element around
    // them. A parse failure is recorded with EXPECT because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    static Written ReadWritten()
    {
        Written written;
        tinyxml2::XMLDocument document;
        const std::string text = test::ReadText(ConfigPath());
        EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(text.c_str(), text.size()));
        for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        {
            ++written.count;
            // The first attribute is taken whatever its name, so a wrongly named one still gives a
            // key for byType while wellFormed turns false.
            const tinyxml2::XMLAttribute* type = e->FirstAttribute();
            const tinyxml2::XMLElement* expanded = e->FirstChildElement();
            const tinyxml2::XMLElement* group = expanded ? expanded->NextSiblingElement() : nullptr;
            // Once false this stays false for the rest of the file. The order of the terms
            // matters: each pointer is tested before it is used, and && stops at the first null.
            written.wellFormed = written.wellFormed && std::string(e->Name()) == "Inspector" && type &&
                                 std::string(type->Name()) == "Type" && !type->Next() && expanded &&
                                 std::string(expanded->Name()) == "Expanded" && group &&
                                 std::string(group->Name()) == "GroupName" && !group->NextSiblingElement();
            // An element with fewer than two children is counted but not stored, so count then
            // exceeds the size of byType.
            if (!expanded || !group)
                continue;
            // GetText() returns null for an element without text, and building a std::string from
            // null is undefined, hence the fallback to "". An element without attributes is stored
            // under the empty key.
            written.byType[type ? type->Value() : ""] = {expanded->GetText() ? expanded->GetText() : "",
                                                         group->GetText() ? group->GetText() : ""};
        }
        return written;
    }
};

using Setting = std::pair<std::string, std::string>;

// Runs one editor from start to end with no file present, so every value written must come from
// the inspectors' own defaults.
TEST_F(EditorConfigTest, AnEditorEndingWithoutAFileWritesEveryInspectorWithItsDefaults)
{
    // Guards the premise: a file left by an earlier test would be read as settings and the
    // defaults below would prove nothing.
    EXPECT_FALSE(plat::FileExists(ConfigPath()));
    EndEditor();
    const Written written = ReadWritten();
    // 24 elements and 24 distinct types together mean that no inspector is written twice. Adding
    // or removing an inspector changes both numbers, here and in the hand-edit test.
    EXPECT_EQ(24, written.count);
    EXPECT_EQ(24u, written.byType.size());
    EXPECT_TRUE(written.wellFormed);
    EXPECT_EQ(Setting("1", "Door Component"), written.byType.at("GAME_CT_DOOR"));
    EXPECT_EQ(Setting("1", "Graphics Component"), written.byType.at("NOX_CT_GRAPHICS"));
    EXPECT_EQ(Setting("1", "BSpline Component"), written.byType.at("NOX_CT_BSPLINE"));
    EXPECT_EQ(Setting("1", "Cloth Component"), written.byType.at("GAME_CT_CLOTH"));
    // Checks the expanded flag of all entries, the four named above included; the key is printed
    // so that a failure tells which type it was.
    for (const auto& entry : written.byType)
        EXPECT_EQ("1", entry.second.first) << entry.first;
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    // Nothing of the write is left beside the file.
    EXPECT_EQ(std::vector<std::string>{"Editor.cfg"},
              plat::ListFolder(ConfigPath().substr(0, ConfigPath().rfind('/') + 1), "*"));
}

// Follows an edit through a full round: file to inspectors in the new editor, then inspectors back
// to file when that editor ends.
TEST_F(EditorConfigTest, AHandEditIsTakenUpByTheNextEditorAndKeptByItsWrite)
{
    EndEditor();
    // The two elements differ on purpose. The light uses an attribute called "Name" and sets both
    // values; the door uses "Type" and leaves out Expanded, so its flag must stay at the default
    // of true.
    WriteConfig("<Inspector Name=\"NOX_CT_LIGHT\"><Expanded>0</Expanded><GroupName>Lamp</GroupName></Inspector>\n"
                "<Inspector Type=\"GAME_CT_DOOR\"><GroupName>Gate</GroupName></Inspector>\n");
    StartEditor();
    EXPECT_FALSE(Inspector(NOX_CT_LIGHT).Expanded);
    EXPECT_EQ("Lamp", Inspector(NOX_CT_LIGHT).GroupName);
    EXPECT_TRUE(Inspector(GAME_CT_DOOR).Expanded);
    EXPECT_EQ("Gate", Inspector(GAME_CT_DOOR).GroupName);
    // The cloth inspector is not in the file at all and must keep its default name.
    EXPECT_EQ("Cloth Component", Inspector(GAME_CT_CLOTH).GroupName);

    // Its write keeps the edit, names every attribute "Type" and lists every inspector.
    EndEditor();
    const Written written = ReadWritten();
    EXPECT_EQ(24, written.count);
    EXPECT_TRUE(written.wellFormed);
    // The light was read from a "Name" attribute, yet wellFormed above demands "Type". The writer
    // thus uses its own attribute name and does not copy the one it read.
    EXPECT_EQ(Setting("0", "Lamp"), written.byType.at("NOX_CT_LIGHT"));
    EXPECT_EQ(Setting("1", "Gate"), written.byType.at("GAME_CT_DOOR"));
    EXPECT_EQ(Setting("1", "Cloth Component"), written.byType.at("GAME_CT_CLOTH"));
}

// One file read into an editor with the default settings: what one inspector ends up with
// and the level-2 messages it gives.
struct ParseCase
{
    const char* what;
    const char* file;
    int type; // the inspector looked at
    bool expanded;
    const char* group;
    std::vector<std::string> messages; // each given once, and no other
};

// All cases share one running editor. Each one puts the inspectors back to their defaults, writes
// its file, has it read, and then checks the inspector it names, the messages and the names of the
// others.
TEST_F(EditorConfigTest, EachElementOfAFileIsAppliedOrReportedAndSkipped)
{
    // Taken before any file is read, because reading changes the inspectors in place and the
    // defaults could not be recovered afterwards.
    std::map<int, std::pair<bool, std::string>> defaults;
    for (const auto& entry : Editor().mInspectors)
        defaults[entry.first] = {entry.second->Expanded, entry.second->GroupName};
    const std::string missingType = "Error - LevelEditor::ParseXmlElement() - Missing inspector type: ";

    // Cases about a kept flag first set Expanded to 0. With "0" then "yes" the result must be
    // false; starting from the default of true, a kept value could not be told from one that "yes"
    // had switched on. Cases about a skipped element put a good element after it, so that "After"
    // in the result proves that reading went on.
    const std::vector<ParseCase> cases = {
        {"an attribute named otherwise",
         "<Inspector Name=\"NOX_CT_LIGHT\"><GroupName>Lamp</GroupName></Inspector>",
         NOX_CT_LIGHT,
         true,
         "Lamp",
         {}},
        {"type 0 by its name",
         "<Inspector Type=\"NOX_CT_GRAPHICS\"><Expanded>0</Expanded></Inspector>",
         NOX_CT_GRAPHICS,
         false,
         "Graphics Component",
         {}},
        {"an unknown name counts as type 0",
         "<Inspector Type=\"NOX_CT_NOT_A_TYPE\"><Expanded>0</Expanded><GroupName>Looks</GroupName></Inspector>",
         NOX_CT_GRAPHICS,
         false,
         "Looks",
         {"NOX_CT_NOT_A_TYPE"}},
        {"a type without an inspector",
         "<Inspector Type=\"GAME_CT_BOSS\"><Expanded>0</Expanded><GroupName>Boss</GroupName></Inspector>"
         "<Inspector Type=\"NOX_CT_LIGHT\"><GroupName>After</GroupName></Inspector>",
         NOX_CT_LIGHT,
         true,
         "After",
         {"Warning - LevelEditor::ParseXmlElement() - 'GAME_CT_BOSS' not a valid inspector"}},
        {"an inspector without attributes",
         "<Inspector><GroupName>Nobody</GroupName></Inspector>"
         "<Inspector Type=\"NOX_CT_LIGHT\"><GroupName>After</GroupName></Inspector>",
         NOX_CT_LIGHT,
         true,
         "After",
         {missingType}},
        {"another tag at the top level",
         "<Settings Type=\"NOX_CT_LIGHT\"><GroupName>Lost</GroupName></Settings>"
         "<Inspector Type=\"NOX_CT_LIGHT\"><Expanded>0</Expanded></Inspector>",
         NOX_CT_LIGHT,
         false,
         "Light Component",
         {"Warning - LevelEditor::ParseXmlElement() - Unrecognised tag: Settings"}},
        {"another tag inside an inspector",
         "<Inspector Type=\"GAME_CT_DOOR\"><Colour>red</Colour><GroupName>Gate</GroupName></Inspector>",
         GAME_CT_DOOR,
         true,
         "Gate",
         {"Warning - InspectorBase::ParseXmlElement() - Unrecognised tag: Colour"}},
        {"Expanded 0",
         "<Inspector Type=\"GAME_CT_DOOR\"><Expanded>0</Expanded></Inspector>",
         GAME_CT_DOOR,
         false,
         "Door Component",
         {}},
        {"Expanded 1 after 0",
         "<Inspector Type=\"GAME_CT_DOOR\"><Expanded>0</Expanded><Expanded>1</Expanded></Inspector>",
         GAME_CT_DOOR,
         true,
         "Door Component",
         {}},
        {"Expanded yes keeps the setting",
         "<Inspector Type=\"GAME_CT_DOOR\"><Expanded>0</Expanded><Expanded>yes</Expanded></Inspector>",
         GAME_CT_DOOR,
         false,
         "Door Component",
         {}},
        {"Expanded 2 or empty keeps the setting",
         "<Inspector Type=\"GAME_CT_DOOR\"><Expanded>0</Expanded><Expanded>2</Expanded><Expanded/></Inspector>",
         GAME_CT_DOOR,
         false,
         "Door Component",
         {}},
        {"the later of two elements wins",
         "<Inspector Type=\"GAME_CT_DOOR\"><Expanded>0</Expanded><GroupName>First</GroupName></Inspector>"
         "<Inspector Type=\"GAME_CT_DOOR\"><GroupName>Second</GroupName></Inspector>",
         GAME_CT_DOOR,
         false,
         "Second",
         {}},
        {"an empty group name",
         "<Inspector Type=\"GAME_CT_CLOTH\"><GroupName></GroupName></Inspector>",
         GAME_CT_CLOTH,
         true,
         "",
         {}},
        {"a group name of blanks is kept whole",
         "<Inspector Type=\"GAME_CT_CLOTH\"><GroupName>Soft  Body</GroupName></Inspector>",
         GAME_CT_CLOTH,
         true,
         "Soft  Body",
         {}},
        {"quotes leave a group name",
         "<Inspector Type=\"GAME_CT_CLOTH\"><GroupName>Hero's \"Cape\" `x`</GroupName></Inspector>",
         GAME_CT_CLOTH,
         true,
         "Heros Cape x",
         {}},
        {"a file that is not XML changes nothing",
         "<Inspector Type=\"NOX_CT_LIGHT\"><GroupName>Lamp</Inspector></GroupName>",
         NOX_CT_LIGHT,
         true,
         "Light Component",
         {}},
    };
    for (const ParseCase& c : cases)
    {
        // Puts the case's description into each failure message below, since all cases fail on the
        // same lines.
        SCOPED_TRACE(c.what);
        // Without this reset a case would inherit the last one's result: "Gate" from one file
        // would still be the door's name in the next.
        for (const auto& entry : defaults)
        {
            Inspector(entry.first).Expanded = entry.second.first;
            Inspector(entry.first).SetGroupName(entry.second.second);
        }
        WriteConfig(c.file);
        // Cleared after the file is written and just before it is read, so the count below covers
        // only this read.
        test::Caught().Clear();
        Editor().ReadEditorConfig();
        EXPECT_EQ(c.expanded, Inspector(c.type).Expanded);
        EXPECT_EQ(c.group, Inspector(c.type).GroupName);
        // The total equals the number of expected messages and each of those is found once.
        // Together this rules out an extra message as well as a repeated one.
        EXPECT_EQ(c.messages.size(), test::Caught().errorBoxes.size());
        for (const std::string& message : c.messages)
            EXPECT_EQ(1, test::BoxesContaining(message)) << message;
        // No other inspector moved.
        for (const auto& entry : defaults)
            if (entry.first != c.type)
            {
                EXPECT_EQ(entry.second.second, Inspector(entry.first).GroupName) << entry.first;
            }
    }
}

// Carries a name from the file through to the bar, where the group name becomes part of the path
// by which a variable is found.
TEST_F(EditorConfigTest, AGroupNameFromTheFileNamesTheInspectorsGroupOnTheBar)
{
    // The hero has a Graphics component; its group is named from the file, quotes left
    // out, and stays collapsed.
    EndEditor();
    WriteConfig("<Inspector Type=\"NOX_CT_GRAPHICS\"><Expanded>0</Expanded>"
                "<GroupName>Hero's \"Look\"</GroupName></Inspector>");
    StartEditor();
    EnterMode(LevelEditor::kPauseMode);
    nox::GameObject* hero = Named("Hero");
    ASSERT_NE(nullptr, hero);
    test::Caught().Clear();
    Editor().ClearSelection();
    // The bar is looked at only after the next step, not straight after the selection.
    Editor().SelectObject(nox::GameObjectHandle(hero->GetID(), hero));
    Step();
    // The path is group, slash, variable. Hero's "Look" loses its three quote characters and
    // becomes Heros Look, so finding this item proves both the renaming and the removal.
    EXPECT_NE(nullptr, plat::fake::FindBarItem("ObjectInformation", "Heros Look/Visibility"));
    // No define string of the group was cut short by a quote.
    EXPECT_EQ(0, test::BoxesContaining("AntTweakBarError"));
}

// Makes the final write fail on purpose and checks that the failure is logged, the old content
// survives and no partial file stays behind.
TEST_F(EditorConfigTest, AWriteThatFailsIsLoggedAndLeavesWhatWasThere)
{
    // A folder in the file's place cannot be replaced by the new file.
    std::filesystem::create_directories(ConfigPath() + "/kept");
    test::Caught().Clear();
    EndEditor();
    EXPECT_TRUE(std::filesystem::is_directory(ConfigPath() + "/kept"));
    EXPECT_NE(std::string::npos, test::LogFile().find("LevelEditor::WriteEditorConfig | Failed to save"));
    // The one name listed is the folder itself; a temporary file left by the failed write would
    // appear as a second entry.
    EXPECT_EQ(std::vector<std::string>{"Editor.cfg"},
              plat::ListFolder(ConfigPath().substr(0, ConfigPath().rfind('/') + 1), "*"));
    // The folder has to go again, or it would block later writes to the same path.
    std::filesystem::remove_all(ConfigPath());
}
} // namespace
