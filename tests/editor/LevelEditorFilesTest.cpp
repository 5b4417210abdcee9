// The editor's level files on the start level, in a scratch copy of the assets: what a
// snapshot or a save holds, the save names, backups, the save-first questions, failed
// writes and prefabs.
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "core/PathManager.h"
#include "editor/EditorTestWorld.h"
#include "game/GameEnums.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/AssetTree.h"
#include "world/LevelLoader.h"

#include "platform/Files.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
// Checks the XML document that SaveLevel fills in memory, once against the level file on disk and
// once against objects made for the purpose. The static readers reduce a document to archetype
// counts or object names, so the tests compare plain containers. Each test enters an editing mode,
// sets the save file name and then takes its snapshot. The scratch tree is a member, so it is
// built before SetUp runs and loads the level.
class LevelEditorFilesTest : public test::EditorTestWorld
{
protected:
    // The archetype of every instance the document's last "Init" makes, counted.
    static std::map<std::string, int> ObjectTypes(const tinyxml2::XMLDocument& document)
    {
        // Single objects and "Random" groups add up under the same key: two "Object" elements and
        // a "Random" of 3 of one archetype count as 5, which is what a save listing each instance
        // must also give.
        std::map<std::string, int> types;
        const tinyxml2::XMLElement* root = document.RootElement();
        const tinyxml2::XMLElement* init = nullptr;
        // Runs to the end without stopping at a match, so the last "Init" is the one kept; with no
        // root or no "Init" the result is an empty map.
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
                // A group without a "Number" adds 0 but still creates the key, so its archetype
                // counts as present when the keys are compared.
                types[r->Attribute("Type") ? r->Attribute("Type") : ""] += number ? std::atoi(number->GetText()) : 0;
            }
        return types;
    }

    // The "Name" texts of the document's objects.
    static std::vector<std::string> ObjectNames(const tinyxml2::XMLDocument& document)
    {
        std::vector<std::string> names;
        // Takes the first "Init" and its first "Objects", and needs the document to have both.
        // Only direct "Object" children are visited, so anything nested deeper is not listed; an
        // object without a "Name" is skipped.
        const tinyxml2::XMLElement* init = document.RootElement()->FirstChildElement("Init");
        for (const tinyxml2::XMLElement* o = init->FirstChildElement("Objects")->FirstChildElement("Object"); o;
             o = o->NextSiblingElement("Object"))
            if (const tinyxml2::XMLElement* name = o->FirstChildElement("Name"))
                names.push_back(name->GetText() ? name->GetText() : "");
        return names;
    }

    static bool Parse(const std::string& path, tinyxml2::XMLDocument& document)
    {
        const std::string text = test::ReadText(path);
        // Empty text counts as a failure, so a test cannot go on to compare against a blank level.
        return !text.empty() && document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    }

    // Returns null after recording a test failure, so callers must check before using the object.
    // The name matters because the snapshot is searched by it.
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

    GameplayState& State() const { return *Editor().GetState(); }

    // The assets live in a scratch tree, so saves never reach the project's own files.
    test::AssetTree mTree;
};
} // namespace

TEST_F(LevelEditorFilesTest, ASnapshotOfTheUntouchedLevelHoldsExactlyTheLevelFilesObjects)
{
    EnterMode(LevelEditor::kStopMode);
    Step();
    LevelEditor::sSaveFileName = "level0.xml";
    tinyxml2::XMLDocument level;
    ASSERT_TRUE(Parse("assets/levels/level0.xml", level));
    // Read before the snapshot so that the file can be compared afterwards.
    const std::string before = test::ReadText("assets/levels/level0.xml");

    tinyxml2::XMLDocument snapshot;
    ASSERT_TRUE(Editor().SaveLevel(&snapshot, true));
    // No heads-up clock, stream-gun beam, sound or editor object is level content.
    const std::map<std::string, int> expected = ObjectTypes(level);
    const std::map<std::string, int> saved = ObjectTypes(snapshot);
    // The two loops together demand equal maps. This one catches extra archetypes, whose expected
    // count is 0, and wrong counts; the next catches archetypes the snapshot lost entirely, which
    // this loop never visits.
    for (const auto& entry : saved)
        EXPECT_EQ(expected.count(entry.first) ? expected.at(entry.first) : 0, entry.second) << entry.first;
    for (const auto& entry : expected)
        EXPECT_TRUE(saved.count(entry.first)) << entry.first;
    // A snapshot goes only to the given document: the level file named by sSaveFileName must keep
    // its text, and no backup of it may appear.
    EXPECT_EQ(before, test::ReadText("assets/levels/level0.xml"));
    EXPECT_FALSE(std::filesystem::exists("assets/levels/level0.xml.bak0"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(LevelEditorFilesTest, ASnapshotLeavesOutWhatIsNotLevelContent)
{
    EnterMode(LevelEditor::kPauseMode);
    LevelEditor::sSaveFileName = "level0.xml";
    // The test's objects all share this one spot, 500 units out along X; they are told apart by
    // name, not by position.
    const glm::vec3 far(500.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* name;
        bool kept;
        // Turns the freshly made box into the case's kind of object. The lambdas capture nothing,
        // so they convert to plain function pointers.
        void (*shape)(nox::GameObject&);
    };
    // The boxes come from one archetype and differ only in the component or type bit added, so a
    // wrong result points at that one property. "ui" and "savedUi" form a pair: the component
    // alone keeps an object out, and the extra bit brings it back.
    const Case cases[] = {
        {"plain", true, [](nox::GameObject&) {}},
        {"sound", false, [](nox::GameObject& o) { o.AddComponent(GAME_CT_SOUNDREWIND); }},
        {"ui", false, [](nox::GameObject& o) { o.AddComponent(NOX_CT_UI); }},
        {"savedUi", true,
         [](nox::GameObject& o)
         {
             o.AddComponent(NOX_CT_UI);
             o.mTypeMask |= GAME_GOT_UI_NEED_SAVING;
         }},
        {"gizmo", false, [](nox::GameObject& o) { o.mTypeMask |= GAME_GOT_GIZMO; }},
        {"gunSpline", false, [](nox::GameObject& o) { o.mTypeMask |= GAME_GOT_GUN_SPLINE; }},
        {"hiddenMarker", false, [](nox::GameObject& o) { o.mTypeMask |= GAME_GOT_EDITOR_HIDDEN_OBJ; }},
    };
    // If Make fails, the shape is skipped; the failure is already recorded, so a case expected to
    // be absent cannot pass unnoticed.
    for (const Case& c : cases)
        if (nox::GameObject* object = Make("BoxStatic.xml", c.name, far))
            c.shape(*object);
    // An attached child goes with its parent.
    nox::GameObject* parent = Make("BoxStatic.xml", "parent", far);
    nox::GameObject* child = Make("BoxStatic.xml", "child", far);
    ASSERT_TRUE(parent && child);
    // The handle is put together from the child's ID and pointer, since Make returns only the raw
    // object.
    parent->GetAttachmentComponent()->Attach(nox::GameObjectHandle(child->GetID(), child), HashString("group"));

    tinyxml2::XMLDocument snapshot;
    ASSERT_TRUE(Editor().SaveLevel(&snapshot, true));
    const std::vector<std::string> names = ObjectNames(snapshot);
    const auto has = [&names](const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Tests both directions: a missing "plain" or "savedUi" fails just as a listed "gizmo"
        // does.
        EXPECT_EQ(c.kept, has(c.name));
    }
    EXPECT_TRUE(has("parent"));
    // ObjectNames sees only top-level objects, so this shows that the child has no entry of its
    // own, not that it is absent from the document.
    EXPECT_FALSE(has("child"));
    // These names were not made here but belong to the running game. "Hero" must be found, which
    // rules out a snapshot that holds nothing but the test's own boxes.
    EXPECT_FALSE(has("Beam3"));
    EXPECT_FALSE(has("clockface"));
    EXPECT_TRUE(has("Hero"));
}
