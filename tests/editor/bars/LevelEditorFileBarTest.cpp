// The File bar's "Save Level" key (Ctrl+S) as a designer uses it while typing, in Stop mode
// on the start level, in a scratch copy of the assets: pressed right after Enter, within the
// same frame, or while a value is still typed into, it saves once, after the value typed is
// set: under the Filename typed, with a friction (a binding of the ObjectInformation bar,
// which the editor applies in its next step) or a scale (set by the bar itself) typed.
#include "core/EngineEnums.h"
#include "editor/EditorTestWorld.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "support/AssetTree.h"
#include "support/TestSupport.h"

#include "platform/TweakBars.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeTweakBars.h"

#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
class LevelEditorFileBarTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kStopMode);
        Step();
        const nox::GameObjectHandle crate = mSystem->mObjectManager->MakeInstanceAt(
            "RewindCrate.xml", glm::vec3(1000.0f, 1000.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(crate.IsValid());
        crate->SetName("Typed");
    }

    // The crate as the running level has it (it is made anew from the file after a save).
    nox::GameObjectHandle Crate() const { return mSystem->mObjectManager->FindObjectByName("Typed"); }

    // The assets live in a scratch tree, so saves never reach the project's own files.
    test::AssetTree mTree;
};

TEST_F(LevelEditorFileBarTest, CtrlSRightAfterOrWhileAValueIsTypedSavesItOnce)
{
    struct SaveCase
    {
        const char* what;
        // The file the level is saved to; the Filename field is typed into when it is the
        // field typed, else it is set beforehand.
        const char* file;
        const char* bar;
        const char* item;
        const char* typed;
        bool enter;
        // What the crate made from the saved file holds.
        std::function<bool(const nox::GameObject&)> holds;
    };
    const auto anything = [](const nox::GameObject&) { return true; };
    const SaveCase cases[] = {
        {"a new Filename, Enter and Ctrl+S in one frame", "Entered.xml", "File", "Filename", "Entered.xml", true,
         anything},
        {"Ctrl+S while a new Filename is typed", "Open.xml", "File", "Filename", "Open.xml", false, anything},
        {"a friction, Enter and Ctrl+S in one frame", "Friction.xml", "ObjectInformation", "StaticFriction", "0.75",
         true,
         [](const nox::GameObject& crate)
         { return crate.mCollisionDetComponent && crate.mCollisionDetComponent->GetStaticFriction() == 0.75f; }},
        {"Ctrl+S while a friction is typed", "FrictionOpen.xml", "ObjectInformation", "StaticFriction", "0.25", false,
         [](const nox::GameObject& crate)
         { return crate.mCollisionDetComponent && crate.mCollisionDetComponent->GetStaticFriction() == 0.25f; }},
        {"Ctrl+S while a scale is typed", "Scale.xml", "Scale", "X", "3", false,
         [](const nox::GameObject& crate) { return crate.mScale.x == 3.0f; }},
    };
    for (const SaveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        plat::fake::ClearMessageBoxes();
        const bool typesTheName = std::string(c.item) == "Filename";
        if (!typesTheName)
            LevelEditor::sSaveFileName = c.file;
        nox::GameObjectHandle crate = Crate();
        ASSERT_TRUE(crate.IsValid());
        Editor().ClearSelection();
        Editor().SelectObject(crate);
        Step();
        ASSERT_TRUE(plat::fake::StartTypingBarValue(c.bar, c.item));
        ASSERT_TRUE(plat::fake::TypeIntoBar(c.typed));
        Step();
        // As fast as a script sends them: all within one frame.
        if (c.enter)
        {
            plat::fake::PushKey(13, true);
            plat::fake::PushKey(13, false);
        }
        plat::fake::PushKey(kCtrl, true);
        plat::fake::PushKey('S', true);
        plat::fake::PushKey('S', false);
        plat::fake::PushKey(kCtrl, false);
        for (int step = 0; step < 6; ++step)
            Step();

        const std::string path = std::string("assets/levels/") + c.file;
        EXPECT_TRUE(std::filesystem::exists(path)) << "the level is saved under the name typed";
        EXPECT_FALSE(std::filesystem::exists(path + ".bak0")) << "and saved once";
        EXPECT_EQ(c.file, Editor().mLevelName);
        EXPECT_FALSE(plat::TwIsEditingText());
        EXPECT_TRUE(plat::fake::MessageBoxes().empty());
        crate = Crate();
        ASSERT_TRUE(crate.IsValid()) << "the crate is saved";
        EXPECT_TRUE(c.holds(*crate.operator->())) << "with the value typed";
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
} // namespace
