// The editor's modes on the start level: the first update, the mode changes and their
// questions, what each mode does to the game, its fog, sounds, cameras and bars, and the
// File bar's main entries.
#include "audio/SoundManager.h"
#include "core/FrameRateController.h"
#include "editor/EditorTestWorld.h"
#include "game/gameplay/FlockingComponent.h"
#include "graphics/GraphicsManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"

#include "platform/bars/BarModel.h"

#include <vector>

namespace
{
// Adds readers for sound, bars and camera to the editor world, so the tests can compare what a
// mode does from outside the editor.
class LevelEditorTest : public test::EditorTestWorld
{
protected:
    bool SoundsPaused()
    {
        // Starts as false, so a query that writes nothing reads as not paused.
        bool paused = false;
        mSystem->mSoundManager->GetSystem().GetMasterPaused(&paused);
        return paused;
    }

    // Gives red, green, blue and alpha, or an empty vector when the bar doesn't exist. One
    // comparison can then check both the colour and the absence of a bar.
    std::vector<int> BarColor(const std::string& name)
    {
        const plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(name);
        if (!bar)
            return {};
        return {bar->color[0], bar->color[1], bar->color[2], bar->alpha};
    }

    nox::Camera* ActiveCamera() const { return mSystem->mCameraManager->GetActiveCamera(); }
};
} // namespace

// Takes no step of its own: the fixture's SetUp has already run the first update, and the test
// reads the state it left.
TEST_F(LevelEditorTest, TheFirstUpdateEntersGameModeWithoutBars)
{
    LevelEditor& editor = Editor();
    EXPECT_EQ(LevelEditor::kGameMode, LevelEditor::CurrentMode());
    // The flag is raised by a mode change and must be down again once the update has handled it.
    EXPECT_FALSE(editor.mModeChanged);
    EXPECT_TRUE(plat::fake::BarNames().empty());
    EXPECT_FALSE(editor.mFogDisabled);
    // The game's main camera stays active although the editor camera is already registered.
    EXPECT_EQ(mSystem->mCameraManager->GetMainCamera(), ActiveCamera());
    EXPECT_FALSE(mSystem->mInput->mCursorShown);
    EXPECT_TRUE(mSystem->mInput->mCursorLocked);
    // The editor camera is registered with the defaults.
    EXPECT_EQ(glm::vec3(0.0f, 0.0f, 150.0f), EditorCamera().mPosition);
    EXPECT_EQ(&EditorCamera(), mSystem->mCameraManager->GetCamera("editor"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// Each case forces a starting mode, queues the answers, asks for a change and compares mode, flags
// and question. No Step runs inside the loop, so only the decision is tested and no level is
// restarted.
TEST_F(LevelEditorTest, ChangeModeAsksWhereProgressIsAtStake)
{
    using plat::Answer;
    struct ModeCase
    {
        const char* what;
        // The modes are written as numbers here: 0 is Game, 1 Pause, 2 Stop and 4 Play.
        int from;
        int to;
        bool placing;
        // Queued before the change. With none queued a question counts as cancelled, as "Pause to
        // Stop, unanswered" shows by staying in mode 1.
        std::vector<Answer> answers;
        const char* caption; // the question asked, or null
        int result;
    };
    // Each caption is kept in one variable, because the check on the buttons below compares the
    // pointers and not the text.
    const char* kStop = "Changing to Stop Mode";
    const char* kSave = "Changing Editor Mode";
    // Entering Stop asks OK or Cancel, and leaving it asks Yes, No or Cancel about saving.
    // Anything but OK keeps the game out of Stop, even a Yes that the box doesn't offer. While
    // objects are being placed the change is refused before any question.
    const ModeCase cases[] = {
        {"the current mode", 0, 0, false, {}, nullptr, 0},
        {"Game to Pause", 0, 1, false, {}, nullptr, 1},
        {"Game to Play", 0, 4, false, {}, nullptr, 4},
        {"Pause to Play", 1, 4, false, {}, nullptr, 4},
        {"Play to Game", 4, 0, false, {}, nullptr, 0},
        {"Game to Stop, OK", 0, 2, false, {Answer::Ok}, kStop, 2},
        {"Game to Stop, cancelled", 0, 2, false, {Answer::Cancel}, kStop, 0},
        {"Pause to Stop, unanswered", 1, 2, false, {}, kStop, 1},
        {"Play to Stop, OK", 4, 2, false, {Answer::Ok}, kStop, 2},
        {"Stop to Stop", 2, 2, false, {}, nullptr, 2},
        {"Stop to Game, not saved", 2, 0, false, {Answer::No}, kSave, 0},
        {"Stop to Play, not saved", 2, 4, false, {Answer::No}, kSave, 4},
        {"Stop to Pause, cancelled", 2, 1, false, {Answer::Cancel}, kSave, 2},
        {"a box answering outside its buttons", 0, 2, false, {Answer::Yes}, kStop, 0},
        {"placing objects: Pause to Play", 1, 4, true, {}, nullptr, 1},
        {"placing objects: Game to Stop", 0, 2, true, {Answer::Ok}, nullptr, 0},
    };
    LevelEditor& editor = Editor();
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetEditorMode(c.from);
        // Both fields keep their values from the case before, so they are reset; otherwise a
        // refused change would seem to have happened.
        editor.mModeChanged = false;
        editor.mPreviousMode = LevelEditor::kNoMode;
        editor.mPlacingNewObjects = c.placing;
        // Forgets the questions of earlier cases, so the count and Questions()[0] belong to this
        // one.
        plat::fake::ClearQuestions();
        for (Answer answer : c.answers)
            plat::fake::QueueAnswer(answer);
        editor.ChangeMode(c.to);
        EXPECT_EQ(c.result, LevelEditor::CurrentMode());
        const bool changed = c.result != c.from;
        EXPECT_EQ(changed, editor.mModeChanged);
        // The previous mode is recorded only when the mode really changes. "Game to Stop, OK"
        // leaves 0 here, and the cancelled case leaves kNoMode.
        EXPECT_EQ(changed ? c.from : LevelEditor::kNoMode, editor.mPreviousMode);
        if (c.caption)
        {
            ASSERT_EQ(1u, plat::fake::Questions().size());
            EXPECT_EQ(c.caption, plat::fake::Questions()[0].caption);
            EXPECT_EQ(c.caption == kStop ? plat::QuestionButtons::OkCancel : plat::QuestionButtons::YesNoCancel,
                      plat::fake::Questions()[0].buttons);
        }
        else
            EXPECT_TRUE(plat::fake::Questions().empty());
        // Answers left unasked go before the next case.
        while (plat::fake::Questions().size() < c.answers.size())
            plat::AskQuestion("", "", plat::QuestionButtons::OkCancel);
    }
    // The last case leaves this set, and it would block later mode changes.
    editor.mPlacingNewObjects = false;
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Backtick, F1 and F2 through the input, and what each mode does to the game.
TEST_F(LevelEditorTest, EachModeFreezesOrRunsTheGameUnderItsOwnBars)
{
    // Read while still in Game mode, so these are the level's own distances, which must come back
    // after editing.
    const float fogNear = mSystem->mGraphicsManager->mFogNear;
    const float fogFar = mSystem->mGraphicsManager->mFogFar;
    const nox::FrameRateController& frc = *mSystem->mFrameRateController;
    nox::GameObject* crate = Named("CrateA");
    ASSERT_NE(nullptr, crate);
    // Thirty steps let the crate fall from its starting height of 20.
    for (int i = 0; i < 30; ++i)
        Step();
    const glm::vec3 fallen = crate->mPosition;
    // Fatal, because the restart check below means something only if the crate has left its
    // starting place.
    ASSERT_LT(fallen.y, 20.0f);
    EXPECT_FALSE(SoundsPaused());

    struct Expectation
    {
        const char* what;
        int mode;
        std::vector<int> color; // of the bars, empty when there are none
        bool fogOut;
        bool soundsPaused;
        bool editorCamera;
        bool clockRuns;
    };
    // Compares everything a mode controls, then takes one step to see whether the level clock
    // moves. Each call therefore advances the editor by one update.
    const auto check = [&](const Expectation& e)
    {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(e.mode, LevelEditor::CurrentMode());
        // An empty expected colour means that the bar must not exist at all.
        EXPECT_EQ(e.color, BarColor("File"));
        EXPECT_EQ(e.color, BarColor("KeyFrame"));
        // Fog is put out of sight by moving both distances to 10000, not by switching it off.
        EXPECT_EQ(e.fogOut ? 10000.0f : fogNear, mSystem->mGraphicsManager->mFogNear);
        EXPECT_EQ(e.fogOut ? 10000.0f : fogFar, mSystem->mGraphicsManager->mFogFar);
        EXPECT_EQ(e.soundsPaused, SoundsPaused());
        // Camera and cursor go together: the editor camera comes with a visible, free cursor, and
        // the game camera with a hidden, locked one.
        EXPECT_EQ(e.editorCamera, ActiveCamera() == &EditorCamera());
        EXPECT_EQ(e.editorCamera, mSystem->mInput->mCursorShown);
        EXPECT_EQ(!e.editorCamera, mSystem->mInput->mCursorLocked);
        // Read after the other checks and just before the step, so the difference is that of a
        // single update.
        const float clock = frc.mLevelClock;
        Step();
        EXPECT_EQ(e.clockRuns, frc.mLevelClock > clock);
    };

    Tap(kBacktick);
    check({"backtick pauses", 1, {255, 165, 0, 255}, true, true, true, false});
    // Exact equality: the steps taken while paused must not move the crate at all.
    EXPECT_EQ(fallen, crate->mPosition);
    EXPECT_EQ((std::vector<std::string>{"File", "Create", "Mirror", "Gizmo Setting", "Search", "Position", "Scale",
                                        "Rotation", "KeyFrame", "ObjectInformation"}),
              plat::fake::BarNames());

    Tap(kF2);
    // Play runs the clock and the sounds like the game, but keeps the bars, the editor camera and
    // the distant fog.
    check({"F2 plays", 4, {128, 128, 128, 255}, true, false, true, true});

    // From Play, backtick goes to Game and not to Pause. The bars are gone and the level's fog is
    // back.
    Tap(kBacktick);
    check({"backtick returns to the game", 0, {}, false, false, false, true});

    // F1 from Game mode goes straight to Stop after its question; Stop restarts the level.
    plat::fake::QueueAnswer(plat::Answer::Ok);
    // The answer has to be queued before the key, since the question comes up while the key is
    // handled.
    Tap(kF1);
    check({"F1 stops", 2, {49, 79, 79, 255}, true, true, true, false});
    // Looked up again because the restart builds the level anew, and the old pointer may no longer
    // point to a living object.
    crate = Named("CrateA");
    ASSERT_NE(nullptr, crate);
    EXPECT_EQ(glm::vec3(-6.0f, 20.0f, 4.0f), crate->mPosition);

    plat::fake::QueueAnswer(plat::Answer::No);
    Tap(kF2);
    check({"F2 from Stop, not saved", 4, {128, 128, 128, 255}, true, false, true, true});
    // Only the F1 and the second F2 asked anything; the changes between Game, Pause and Play
    // passed without a question.
    EXPECT_EQ(2u, plat::fake::Questions().size());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(LevelEditorTest, AStopRestartKeepsTheEditorCameraWhereItWas)
{
    EnterMode(LevelEditor::kPauseMode);
    // A target at z 30 and a distance of 40 put the camera at z 70, the position expected after
    // the restart.
    LookAt(glm::vec3(10.0f, 20.0f, 30.0f), 40.0f);
    EnterMode(LevelEditor::kStopMode);
    // The restart happens at the next step; the update after it puts the camera back.
    Step();
    Step();
    EXPECT_EQ(glm::vec3(10.0f, 20.0f, 70.0f), EditorCamera().mPosition);
    EXPECT_EQ(glm::vec3(10.0f, 20.0f, 30.0f), EditorCamera().mTarget);
    // The nine bars and the ObjectInformation bar.
    EXPECT_EQ(10u, plat::fake::BarNames().size());
}

// The crate must fall while the key is down and stop when it is released, with the level clock
// still throughout.
TEST_F(LevelEditorTest, F12SettlesObjectsWhileTheGameStaysFrozen)
{
    EnterMode(LevelEditor::kPauseMode);
    nox::GameObject* crate = Named("CrateA");
    ASSERT_NE(nullptr, crate);
    const float clock = mSystem->mFrameRateController->mLevelClock;
    const glm::vec3 start = crate->mPosition;
    // 123 is the virtual key code of F12. The key is held and not tapped, so that it stays down
    // over all ten steps.
    Hold(123, true);
    for (int i = 0; i < 10; ++i)
        Step();
    Hold(123, false);
    // Taken at release; the next ten steps must leave the crate at exactly this place.
    const glm::vec3 settled = crate->mPosition;
    EXPECT_LT(settled.y, start.y);
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(settled, crate->mPosition);
    // Covers all twenty steps, so the settling itself didn't advance the level clock either.
    EXPECT_EQ(clock, mSystem->mFrameRateController->mLevelClock);
}

TEST_F(LevelEditorTest, TheFileBarEditsTheModeViewSleepFogAndFlocking)
{
    EnterMode(LevelEditor::kPauseMode);
    // The list is compared in order. A name before a slash is the group an entry belongs to, which
    // keeps the two "Radius" entries apart.
    EXPECT_EQ((std::vector<std::string>{"Create New Level",
                                        "Save/Save Level",
                                        "Loaded Level",
                                        "-",
                                        "Editor Mode",
                                        "View Mode",
                                        "View",
                                        "Sleep",
                                        "Toggle Fog",
                                        "Flocking/-",
                                        "Flocking/Slerp",
                                        "Flocking/Max Force Sq",
                                        "Flocking/Seek STR",
                                        "Flocking/Cohesion",
                                        "Flocking/Seperation",
                                        "Flocking/Alignment",
                                        "Flocking/Radius",
                                        "Flocking/Max Speed",
                                        "Wandering/-",
                                        "Wandering/Radius",
                                        "Wandering/Distance",
                                        "Wandering/Jitter",
                                        "Wandering/Multiplier"}),
              plat::fake::BarLayout("File"));
    // The order of the labels is not that of the mode numbers, so entries are chosen by label
    // further down.
    EXPECT_EQ((std::vector<std::string>{"PLAY", "GAME", "PAUSE", "STOP"}),
              plat::fake::BarEnumLabels("File", "Editor Mode"));

    // Fog: out of sight while editing, back at the distances of the editor's start and out
    // again.
    nox::GraphicsManager& graphics = *mSystem->mGraphicsManager;
    LevelEditor& editor = Editor();
    // Pause has already moved the fog out, so the first press brings it back and the second
    // removes it again.
    ASSERT_TRUE(plat::fake::PressBarButton("File", "Toggle Fog"));
    EXPECT_EQ(editor.mSavedFogNear, graphics.mFogNear);
    EXPECT_EQ(editor.mSavedFogFar, graphics.mFogFar);
    ASSERT_TRUE(plat::fake::PressBarButton("File", "Toggle Fog"));
    EXPECT_EQ(10000.0f, graphics.mFogNear);
    EXPECT_EQ(10000.0f, graphics.mFogFar);

    ASSERT_TRUE(plat::fake::EditBarValue("File", "Sleep", 120.0));
    EXPECT_EQ(120.0f, mSystem->mPhysicsManager->mSleepThreshold);
    // Negative input is clamped: -5 is stored as 0.
    ASSERT_TRUE(plat::fake::EditBarValue("File", "Sleep", -5.0));
    EXPECT_EQ(0.0f, mSystem->mPhysicsManager->mSleepThreshold);

    // The level's flock has set the shared values; an entry changes its own only.
    const float wanderRadius = FlockingComponent::sWanderRadius;
    // These are statics shared by the whole program, so they are kept here and put back below to
    // leave other tests unaffected.
    const float flockRadius = FlockingComponent::sRadius;
    const bool slerp = FlockingComponent::sSlerp;
    ASSERT_TRUE(plat::fake::EditBarValue("File", "Wandering/Radius", 3.5));
    EXPECT_EQ(3.5f, FlockingComponent::sWanderRadius);
    // Changing the wandering radius to 3.5 must not touch the flocking radius of the same name.
    EXPECT_EQ(flockRadius, FlockingComponent::sRadius);
    ASSERT_TRUE(plat::fake::EditBarValue("File", "Flocking/Slerp", 0));
    EXPECT_FALSE(FlockingComponent::sSlerp);
    FlockingComponent::sWanderRadius = wanderRadius;
    FlockingComponent::sSlerp = slerp;

    // "View" by its shortcut: Free, then Front.
    Tap('O');
    EXPECT_EQ(LevelEditor::kViewFront, editor.mViewDirection);
    Tap('Q');
    // Q changes the view mode, and with it the editor camera from perspective to a parallel view.
    EXPECT_EQ(1, editor.mViewMode);
    EXPECT_FALSE(EditorCamera().mPerspective);

    // The mode entry asks as a key would; the change happens at the next update.
    plat::fake::QueueAnswer(plat::Answer::Ok);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "Editor Mode", "STOP"));
    // The mode already reads Stop here, but the bars take its colour only with the following Step.
    EXPECT_EQ(LevelEditor::kStopMode, LevelEditor::CurrentMode());
    Step();
    EXPECT_EQ((std::vector<int>{49, 79, 79, 255}), BarColor("File"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
