// The editor's undo history on the start level: each edit moves crate "A" to a new place
// after one snapshot, so the place it stands at after an undo or a redo (the level restarts
// from the snapshot at the next step) tells which snapshot came back.
#include "editor/EditorTestWorld.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
const int kKeyY = 'Y';
const int kKeyZ = 'Z';

class EditorUndoStackTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
        LevelEditor::sSaveFileName = "level0.xml";
        const nox::GameObjectHandle crate = mSystem->mObjectManager->MakeInstanceAt(
            "RewindCrate.xml", glm::vec3(0.0f, 1000.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(crate.IsValid());
        crate->SetName("A");
    }

    EditorUndoStack& History() { return Editor().mUndoStack; }

    // The x of crate "A", or -1 when there is none.
    float CrateX() const
    {
        const nox::GameObject* crate = Named("A");
        return crate ? crate->mPosition.x : -1.0f;
    }

    // One edit: a snapshot, then the crate moves to x.
    void Edit(float x)
    {
        History().Push();
        nox::GameObject* crate = Named("A");
        ASSERT_NE(nullptr, crate);
        crate->mPosition.x = x;
    }

    // Ctrl+Z or Ctrl+Y; the level restarts at the next step.
    void Press(int key)
    {
        Hold(kCtrl, true);
        Tap(key);
        Hold(kCtrl, false);
    }

    struct Expect
    {
        int cursor;
        int top;
        float x;
    };

    void Check(const Expect& expect)
    {
        EXPECT_EQ(expect.cursor, History().Cursor());
        EXPECT_EQ(expect.top, History().Top());
        EXPECT_EQ(expect.x, CrateX());
    }
};

TEST_F(EditorUndoStackTest, UndoAndRedoWalkTheSnapshotsAndAnEditCutsOffWhatLayAhead)
{
    // Edits to x 1, 2, 3 store the places before them (0, 1, 2) in slots 0 to 2.
    for (float x : {1.0f, 2.0f, 3.0f})
        Edit(x);
    Check({2, 2, 3.0f});

    struct Action
    {
        const char* what;
        int key;
        float editTo;
        Expect expect;
    };
    const Action steps[] = {
        // The first undo keeps the present level (x 3) in slot 3, then shows slot 2.
        {"undo", kKeyZ, 0.0f, {2, 3, 2.0f}},
        {"undo", kKeyZ, 0.0f, {1, 3, 1.0f}},
        {"redo", kKeyY, 0.0f, {2, 3, 2.0f}},
        {"redo back to the present", kKeyY, 0.0f, {3, 3, 3.0f}},
        {"redo at the newest does nothing", kKeyY, 0.0f, {3, 3, 3.0f}},
        {"undo", kKeyZ, 0.0f, {2, 3, 2.0f}},
        {"undo", kKeyZ, 0.0f, {1, 3, 1.0f}},
        // An edit now stores the level as shown over slot 1 and drops slots 2 and 3.
        {"edit", 0, 9.0f, {1, 1, 9.0f}},
        {"no redo after an edit", kKeyY, 0.0f, {1, 1, 9.0f}},
        {"undo", kKeyZ, 0.0f, {1, 2, 1.0f}},
        {"redo", kKeyY, 0.0f, {2, 2, 9.0f}},
    };
    for (const Action& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.key == 0)
            Edit(step.editTo);
        else
            Press(step.key);
        Check(step.expect);
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(EditorUndoStackTest, TheHistoryHoldsTheFiftyNewestSnapshots)
{
    // Fifty-one edits: the snapshot of x 0 is gone, the oldest left shows x 1.
    for (int i = 1; i <= 51; ++i)
        Edit(static_cast<float>(i));
    Check({49, 49, 51.0f});
    EXPECT_EQ(nullptr, History().Document(50));
    // The first undo keeps the present level too, which pushes out the snapshot of x 1.
    Press(kKeyZ);
    Check({48, 49, 50.0f});
    for (int i = 0; i < 60; ++i)
        History().Undo();
    Step();
    Check({0, 49, 2.0f});
}

TEST_F(EditorUndoStackTest, UndoDoesNothingWithoutAnEarlierSnapshot)
{
    // One edit, two undos: the first shows the level before the edit, the second nothing.
    Edit(5.0f);
    Press(kKeyZ);
    Check({0, 1, 0.0f});
    Press(kKeyZ);
    Check({0, 1, 0.0f});

    // Entering Pause empties the history: undo then does nothing.
    Edit(6.0f);
    Editor().ChangeMode(LevelEditor::kGameMode);
    Step();
    EnterMode(LevelEditor::kPauseMode);
    Check({-1, -1, 6.0f});
    Press(kKeyZ);
    Check({-1, -1, 6.0f});
}

TEST_F(EditorUndoStackTest, ARefusedSnapshotLeavesTheHistoryAsItWas)
{
    Edit(1.0f);
    Edit(2.0f);
    tinyxml2::XMLPrinter before;
    History().Document(1)->Print(&before);
    const std::string slot = before.CStr();

    // The template level's name is refused (a box says so): neither cursor nor top moves
    // and no slot changes, so the next undo still shows x 1.
    LevelEditor::sSaveFileName = "Level_Empty.xml";
    plat::fake::ClearMessageBoxes();
    EXPECT_FALSE(History().Push());
    ASSERT_EQ(1u, plat::fake::MessageBoxes().size());
    EXPECT_EQ("Invalid save filename", plat::fake::MessageBoxes()[0].caption);
    Named("A")->mPosition.x = 3.0f;
    Check({1, 1, 3.0f});
    tinyxml2::XMLPrinter after;
    History().Document(1)->Print(&after);
    EXPECT_EQ(slot, after.CStr());
    EXPECT_TRUE(History().Document(2)->NoChildren()) << "the next slot was never written";

    // An undo that cannot keep the present level first does nothing at all.
    Press(kKeyZ);
    Check({1, 1, 3.0f});

    LevelEditor::sSaveFileName = "level0.xml";
    Press(kKeyZ);
    Check({1, 2, 1.0f});
}

TEST_F(EditorUndoStackTest, AStopRestartBuildsTheUndoneLevelWhateverLaterSnapshotsRefill)
{
    for (float x : {1.0f, 2.0f})
        Edit(x);
    Press(kKeyZ);
    ASSERT_EQ(1.0f, CrateX());
    // Fifty-one more edits reuse every document of the history, the restored one too.
    for (int i = 0; i < 51; ++i)
        Edit(100.0f + static_cast<float>(i));
    // Stop restarts from the level last loaded: the one the undo brought back.
    plat::fake::QueueAnswer(plat::Answer::Ok);
    Editor().ChangeMode(LevelEditor::kStopMode);
    Step();
    Step();
    ASSERT_EQ(LevelEditor::kStopMode, LevelEditor::CurrentMode());
    EXPECT_EQ(1.0f, CrateX());
}
} // namespace

TEST_F(EditorUndoStackTest, CtrlZAndCtrlYTogetherOnlyUndoAndNeitherActsWithoutCtrl)
{
    Edit(1.0f);
    Edit(2.0f);
    Hold(kCtrl, true);
    plat::fake::PushKey(kKeyZ, true);
    plat::fake::PushKey(kKeyY, true);
    Step();
    plat::fake::PushKey(kKeyZ, false);
    plat::fake::PushKey(kKeyY, false);
    Step();
    Hold(kCtrl, false);
    Check({1, 2, 1.0f});
    Tap(kKeyZ);
    Tap(kKeyY);
    Check({1, 2, 1.0f});
}
