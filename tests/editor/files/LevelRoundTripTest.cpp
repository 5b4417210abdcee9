// A save keeps what a level or a prefab is made of: every level and every prefab under
// assets/ is saved from the editor, the saved file is loaded again, and the objects and
// their attachments are compared with those the original made.
#include "core/StringManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "editor/EditorTestWorld.h"
#include "game/GameEnums.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "states/GameStateManager.h"
#include "support/AssetTree.h"
#include "world/LevelLoader.h"

#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <tinyxml2.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char kSaveName[] = "RoundTrip.xml";
// The XML files of an asset folder, by name.
std::vector<std::string> AssetFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& file : std::filesystem::directory_iterator(test::SourcePath("assets/" + folder), ignored))
        if (file.path().extension() == ".xml")
            names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string GroupName(u32 group)
{
    std::string name;
    const nox::StringManager* strings = nox::System::Instance()->mStringManager;
    if (!strings || !strings->GetString(group, name))
        name = std::to_string(group);
    return name;
}

// The records of an attachment tree, group by group: each record's archetype, whether its
// parent makes it, its flags, and below it the tree of its child when the child is live.
void DescribeRecords(const nox::GameObject& object, const std::string& indent, std::ostringstream& out)
{
    const nox::AttachmentComponent* attachment = object.mAttachmentComponent;
    if (!attachment)
        return;
    for (const auto& group : attachment->mGroups)
        for (const nox::AttachedObject* record : group.second)
        {
            if (!record)
                continue;
            out << indent << "group " << GroupName(group.first) << ": " << record->mArchetype << " spawn "
                << int(record->mCreateOnSpawn) << " flags " << record->mFlags
                << (record->mObj.IsValid() ? " live" : " none") << "\n";
            if (record->mObj.IsValid())
                DescribeRecords(*record->mObj.mObject, indent + "  ", out);
        }
}

// An object as a save and a load see it: the element the level writer makes of it (its
// archetype, and the name, transform and component settings that differ from it), then its
// attachments.
std::string Describe(const nox::GameObjectHandle& handle)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Objects");
    document.InsertEndChild(root);
    nox::LevelLoader::SaveObjectInstance(handle, root, &document);
    // A flock's member takes a colour of its own whenever it starts.
    if (handle->HasComponent(GAME_CT_FLOCKING))
        if (tinyxml2::XMLElement* object = root->FirstChildElement())
            for (tinyxml2::XMLElement* component = object->FirstChildElement("Component"); component;
                 component = component->NextSiblingElement("Component"))
                if (tinyxml2::XMLElement* colour = component->FirstChildElement("Color"))
                    component->DeleteChild(colour);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    std::ostringstream out;
    out << printer.CStr();
    DescribeRecords(*handle.mObject, "", out);
    return out.str();
}

// Every object of the running level that hangs under no other, described.
std::vector<std::string> DescribeLevel(const GameplayState& state)
{
    std::vector<std::string> described;
    for (const nox::GameObjectGroup* group :
         {static_cast<const nox::GameObjectGroup*>(&state.mStateObjects), &state.mUIObjects})
        for (const auto& entry : group->mHandles)
        {
            const nox::GameObjectHandle& handle = entry.second;
            if (!handle.IsValid())
                continue;
            const nox::AttachmentComponent* attachment = handle->mAttachmentComponent;
            if (attachment && attachment->HasRoot())
                continue;
            described.push_back(Describe(handle));
        }
    return described;
}

// Two descriptions alike but for the last digits of their numbers: a file holds six
// significant digits.
bool Alike(const std::string& a, const std::string& b)
{
    const char* p = a.c_str();
    const char* q = b.c_str();
    while (*p && *q)
    {
        const bool numberP = std::isdigit(static_cast<unsigned char>(*p)) ||
                             (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1])));
        const bool numberQ = std::isdigit(static_cast<unsigned char>(*q)) ||
                             (*q == '-' && std::isdigit(static_cast<unsigned char>(q[1])));
        if (numberP && numberQ)
        {
            char* endP = nullptr;
            char* endQ = nullptr;
            const double x = std::strtod(p, &endP);
            const double y = std::strtod(q, &endQ);
            if (std::fabs(x - y) > 1e-4 * std::max(1.0, std::fabs(x)))
                return false;
            p = endP;
            q = endQ;
            continue;
        }
        if (*p != *q)
            return false;
        ++p;
        ++q;
    }
    return *p == *q;
}

// Every object described before the save has one alike after it, and the other way round.
void ExpectSame(const std::vector<std::string>& before, std::vector<std::string> after)
{
    std::vector<std::string> lost;
    for (const std::string& object : before)
    {
        const auto match = std::find_if(after.begin(), after.end(),
                                        [&object](const std::string& other) { return Alike(object, other); });
        if (match == after.end())
            lost.push_back(object);
        else
            after.erase(match);
    }
    for (const std::string& object : lost)
        ADD_FAILURE() << "lost by the save:\n" << object;
    for (const std::string& object : after)
        ADD_FAILURE() << "made only by the saved file:\n" << object;
}

class LevelRoundTripTest : public test::EditorTestWorld, public ::testing::WithParamInterface<std::string>
{
protected:
    std::string Level() const override { return GetParam(); }

    GameplayState& State() const { return *Editor().GetState(); }

    // The assets live in a scratch tree, so the saves never reach the project's own files.
    test::AssetTree mTree;
};

TEST_P(LevelRoundTripTest, ASaveInStopModeKeepsEveryObjectAndItsAttachments)
{
    // Stop mode starts the level afresh from its file and freezes it.
    EnterMode(LevelEditor::kStopMode);
    Step();
    const std::vector<std::string> before = DescribeLevel(State());
    ASSERT_FALSE(before.empty());

    LevelEditor::sSaveFileName = kSaveName;
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    ASSERT_TRUE(std::filesystem::exists(std::string("assets/levels/") + kSaveName));

    // A new start on the saved file, then Stop mode as before.
    mSystem->mStateManager->ChangeState<GameplayState>(kSaveName);
    Step();
    Step();
    ASSERT_EQ(kSaveName, State().GetLevelLoader()->mFilePath.substr(State().GetLevelLoader()->mFilePath.size() -
                                                                    std::string(kSaveName).size()));
    EnterMode(LevelEditor::kStopMode);
    Step();
    ExpectSame(before, DescribeLevel(State()));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelRoundTripTest, ::testing::ValuesIn(AssetFiles("levels")),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A menu page saved in Stop mode while the pointer rests on one of its buttons: the hover
// grows and lights that button, and every button's scale loses its depth while the menu
// runs, yet the saved file gives every button what the page's own file gives it.
class MenuRoundTripTest : public test::EditorTestWorld, public ::testing::WithParamInterface<std::string>
{
protected:
    std::string Level() const override { return GetParam(); }

    // The named objects of the running page that have a user interface.
    std::vector<nox::GameObjectHandle> NamedButtons() const
    {
        std::vector<nox::GameObjectHandle> buttons;
        for (const auto& entry : Editor().GetState()->mUIObjects.mHandles)
            if (entry.second.IsValid() && entry.second->HasComponent(NOX_CT_UI) && !entry.second->GetName().empty())
                buttons.push_back(entry.second);
        return buttons;
    }

    // What a level file gives the object of that name: its place, scale and colour, as
    // "element: text" lines, each text's numbers as they read.
    static std::string Look(const std::string& file, const std::string& name)
    {
        tinyxml2::XMLDocument document;
        if (document.LoadFile(("assets/levels/" + file).c_str()) != tinyxml2::XML_SUCCESS)
            return "(no file)";
        const tinyxml2::XMLElement* init = document.RootElement()->FirstChildElement("Init");
        const tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr;
        for (const tinyxml2::XMLElement* object = objects ? objects->FirstChildElement("Object") : nullptr; object;
             object = object->NextSiblingElement("Object"))
        {
            const tinyxml2::XMLElement* named = object->FirstChildElement("Name");
            if (!named || !named->GetText() || name != named->GetText())
                continue;
            std::ostringstream look;
            const auto text = [&look](const char* what, const tinyxml2::XMLElement* element)
            {
                std::istringstream numbers(element && element->GetText() ? element->GetText() : "");
                look << what << ":";
                for (double n = 0.0; numbers >> n;)
                    look << " " << n;
                look << "\n";
            };
            text("Position", object->FirstChildElement("Position"));
            text("Scale", object->FirstChildElement("Scale"));
            for (const tinyxml2::XMLElement* component = object->FirstChildElement("Component"); component;
                 component = component->NextSiblingElement("Component"))
                if (const char* type = component->Attribute("Type"); type && std::string(type) == "NOX_CT_GRAPHICS")
                    text("Color", component->FirstChildElement("Color"));
            return look.str();
        }
        return "(not in the file)";
    }

    test::AssetTree mTree;
};

TEST_P(MenuRoundTripTest, APageSavedWhileThePointerRestsOnAButtonKeepsEveryButtonAsItsFileHasIt)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    const std::vector<nox::GameObjectHandle> buttons = NamedButtons();
    ASSERT_FALSE(buttons.empty());
    // The pointer rests on the page's last named button until its hover has run its course.
    const nox::GameObjectHandle hovered = buttons.back();
    const glm::vec3 restingScale = hovered->mScale;
    const nox::Window* window = mSystem->mWindow;
    plat::fake::MoveCursor(static_cast<int>(hovered->mPosition.x + window->mClientWidth / 2.0f),
                           static_cast<int>(window->mClientHeight - window->mModeHeight / 2.0f - hovered->mPosition.y));
    for (int step = 0; step < 90; ++step)
        Step();
    const std::string name = hovered->GetName();
    ASSERT_NE(restingScale.x, hovered->mScale.x) << name << " grows under the pointer";

    LevelEditor::sSaveFileName = kSaveName;
    ASSERT_TRUE(Editor().SaveLevel(nullptr, false));
    for (const nox::GameObjectHandle& button : NamedButtons())
        EXPECT_EQ(Look(GetParam(), button->GetName()), Look(kSaveName, button->GetName())) << button->GetName();
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryMenu, MenuRoundTripTest,
                         ::testing::Values("MenuMain.xml", "MenuOptions.xml", "MenuInGameMain.xml"),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return info.param.substr(0, info.param.size() - 4); });

class PrefabRoundTripTest : public test::EditorTestWorld
{
protected:
    // The selected objects, each described at its place around the selection's centre, as a
    // prefab holds it.
    std::vector<std::string> DescribeSelection()
    {
        LevelEditor& editor = Editor();
        editor.UpdateGizmo();
        std::vector<std::string> described;
        for (const auto& entry : editor.mSelection.mHandles)
        {
            if (!entry.second.IsValid())
                continue;
            nox::GameObject& object = *entry.second.mObject;
            const glm::vec3 position = object.mPosition;
            object.mPosition = position - editor.mSelectionCentre;
            object.mWorldMatrixValid = 0;
            described.push_back(Describe(entry.second));
            object.mPosition = position;
            object.mWorldMatrixValid = 0;
        }
        return described;
    }

    test::AssetTree mTree;
};

TEST_F(PrefabRoundTripTest, EveryPrefabSavedFromItsPlacedObjectsPlacesTheSameObjects)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    const std::vector<std::string> prefabs = AssetFiles("prefab");
    ASSERT_FALSE(prefabs.empty());
    LevelEditor& editor = Editor();
    for (const std::string& prefab : prefabs)
    {
        SCOPED_TRACE(prefab);
        editor.CreatePrefabXML(prefab);
        const std::vector<std::string> before = DescribeSelection();
        ASSERT_FALSE(before.empty());

        editor.mPrefabName = "RoundTrip";
        editor.SavePrefabXML();
        ASSERT_TRUE(std::filesystem::exists("assets/prefab/RoundTrip.xml"));
        editor.CreatePrefabXML("RoundTrip.xml");
        ExpectSame(before, DescribeSelection());
        std::filesystem::remove("assets/prefab/RoundTrip.xml");
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
} // namespace
