// "Editor.cfg": what the editor writes for its inspectors, and what it makes of a file
// edited by hand, faults included.
#include "core/EngineEnums.h"
#include "core/PathManager.h"
#include "editor/EditorTestWorld.h"
#include "editor/Inspector.h"
#include "game/GameEnums.h"
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <tinyxml2.h>

#include <map>

namespace
{
// Runs the editor's config reader and writer against a real file and checks the inspectors' state
// and the error boxes that result. A test either puts text in place with WriteConfig, calls
// ReadEditorConfig and looks at the live inspectors, or calls WriteEditorConfig and parses the
// outcome through ReadWritten. Both directions use ConfigPath, which follows the scratch folder
// chosen by the base SetUp, so a test starts without a file.
class LevelEditorConfigTest : public test::EditorTestWorld
{
protected:
    static std::string ConfigPath()
    {
        return plat::ToNativePath(nox::PathManager::Instance()->GetPath(NOX_PATH_CONFIG, "Editor.cfg"));
    }

    static void WriteConfig(const std::string& text)
    {
        plat::CreateFolder(ConfigPath().substr(0, ConfigPath().rfind('/') + 1));
        // A failed ASSERT leaves only this helper; the calling test carries on with whatever file
        // is there.
        ASSERT_TRUE(plat::WriteFileAtomic(ConfigPath(), text));
    }

    // at() throws for a type without an inspector, so pass only types the editor has one for.
    InspectorBase& Inspector(int type) const { return *Editor().mInspectors.at(type); }

    // The written file's elements: type attribute to (expanded, group name), and how many.
    struct Written
    {
        std::map<std::string, std::pair<std::string, std::string>> byType;
        int count = 0;
        bool allTyped = true;
    };
    static Written ReadWritten()
    {
        Written written;
        tinyxml2::XMLDocument document;
        const std::string text = test::ReadText(ConfigPath());
        EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(text.c_str(), text.size()));
        // The inspectors are siblings at the top level with no common root, so the walk starts at
        // the document itself.
        for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        {
            ++written.count;
            const char* type = e->Attribute("Type");
            // Once false it stays false: one element with another name or without a Type spoils
            // the whole file.
            written.allTyped = written.allTyped && type && std::string(e->Name()) == "Inspector";
            const tinyxml2::XMLElement* expanded = e->FirstChildElement("Expanded");
            const tinyxml2::XMLElement* group = e->FirstChildElement("GroupName");
            // A repeated type overwrites its entry here but still raises the count, and a missing
            // Expanded or GroupName reads as an empty string.
            written.byType[type ? type : ""] = {expanded && expanded->GetText() ? expanded->GetText() : "",
                                                group && group->GetText() ? group->GetText() : ""};
        }
        return written;
    }
};

TEST_F(LevelEditorConfigTest, WithoutAFileTheEditorWritesEveryInspectorWithItsDefaults)
{
    EXPECT_FALSE(plat::FileExists(ConfigPath()));
    Editor().WriteEditorConfig();
    const Written written = ReadWritten();
    EXPECT_EQ(24, written.count);
    EXPECT_TRUE(written.allTyped);
    const std::pair<std::string, std::string> door{"1", "Door Component"};
    EXPECT_EQ(door, written.byType.at("GAME_CT_DOOR"));
    const std::pair<std::string, std::string> graphics{"1", "Graphics Component"};
    EXPECT_EQ(graphics, written.byType.at("NOX_CT_GRAPHICS"));
    EXPECT_EQ(1u, written.byType.count("GAME_CT_CLOTH"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(LevelEditorConfigTest, AHandEditedFileIsAppliedAndItsFaultsAreReportedAndSkipped)
{
    // Each element carries one case: Name in place of Type, a type given twice, an unknown child
    // tag, an empty group name, a type without an inspector, no type at all, a foreign element and
    // an unknown type name.
    WriteConfig("<Inspector Name=\"NOX_CT_LIGHT\"><Expanded>0</Expanded><GroupName>Lamp</GroupName></Inspector>\n"
                "<Inspector Type=\"GAME_CT_DOOR\"><GroupName>First</GroupName></Inspector>\n"
                "<Inspector Type=\"GAME_CT_DOOR\"><GroupName>Second</GroupName><Colour>red</Colour></Inspector>\n"
                "<Inspector Type=\"GAME_CT_CLOTH\"><GroupName></GroupName><Expanded>true</Expanded></Inspector>\n"
                "<Inspector Type=\"GAME_CT_BOSS\"><GroupName>Boss</GroupName></Inspector>\n"
                "<Inspector><GroupName>Nobody</GroupName></Inspector>\n"
                "<Settings/>\n"
                "<Inspector Type=\"NOX_CT_NOT_A_TYPE\"><Expanded>0</Expanded></Inspector>\n");
    // Drops boxes raised during start-up, so the exact counts below belong to this read alone.
    test::Caught().Clear();
    Editor().ReadEditorConfig();

    EXPECT_FALSE(Inspector(NOX_CT_LIGHT).Expanded);
    EXPECT_EQ("Lamp", Inspector(NOX_CT_LIGHT).GroupName);
    // Both door elements are applied in file order, so the later group name replaces "First".
    EXPECT_EQ("Second", Inspector(GAME_CT_DOOR).GroupName);
    EXPECT_EQ("", Inspector(GAME_CT_CLOTH).GroupName);
    EXPECT_TRUE(Inspector(GAME_CT_CLOTH).Expanded);
    // An unknown name counts as type 0.
    EXPECT_FALSE(Inspector(NOX_CT_GRAPHICS).Expanded);
    // The element with the unknown name held only Expanded, so the group name keeps its default.
    EXPECT_EQ("Graphics Component", Inspector(NOX_CT_GRAPHICS).GroupName);

    EXPECT_EQ(1, test::BoxesContaining("Warning - InspectorBase::ParseXmlElement() - Unrecognised tag: Colour"));
    EXPECT_EQ(1,
              test::BoxesContaining("Warning - LevelEditor::ParseXmlElement() - 'GAME_CT_BOSS' not a valid inspector"));
    EXPECT_EQ(1, test::BoxesContaining("Error - LevelEditor::ParseXmlElement() - Missing inspector type: "));
    EXPECT_EQ(1, test::BoxesContaining("Warning - LevelEditor::ParseXmlElement() - Unrecognised tag: Settings"));
    EXPECT_EQ(1, test::BoxesContaining("NOX_CT_NOT_A_TYPE"));

    // Written back with one typed element per inspector.
    Editor().WriteEditorConfig();
    // The light was read through Name but must come back under Type; "true" returns as "1", and
    // the empty group name survives instead of reverting to a default.
    const Written written = ReadWritten();
    EXPECT_EQ(24, written.count);
    EXPECT_TRUE(written.allTyped);
    const std::pair<std::string, std::string> light{"0", "Lamp"};
    EXPECT_EQ(light, written.byType.at("NOX_CT_LIGHT"));
    const std::pair<std::string, std::string> cloth{"1", ""};
    EXPECT_EQ(cloth, written.byType.at("GAME_CT_CLOTH"));
}

TEST_F(LevelEditorConfigTest, AFileThatIsNotXmlChangesNothing)
{
    // The closing tags are crossed, so parsing fails although the type and the group name are
    // readable; "Lamp" must not reach the inspector.
    WriteConfig("<Inspector Type=\"NOX_CT_LIGHT\"><GroupName>Lamp</Inspector></GroupName>");
    test::Caught().Clear();
    Editor().ReadEditorConfig();
    EXPECT_EQ("Light Component", Inspector(NOX_CT_LIGHT).GroupName);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
} // namespace
