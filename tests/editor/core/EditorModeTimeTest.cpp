// Leaving Game mode for the editor while Q or E still moves time: the level stands still
// under the bars as it does under the in-game menu, and the picture does not swirl on.
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "editor/EditorTestWorld.h"
#include "game/postpro/GamePostPro.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/GameplayState.h"
#include "support/StandingPicture.h"

#include <string>

namespace
{
struct Case
{
    const char* what;
    int back;  // held for two seconds of rewinding first (0: no rewind)
    int key;   // held when the mode changes and while the editor is up
    bool grey; // the picture loses its colour, as standing time in a rewind shows it
};

class EditorModeTimeTest : public test::EditorTestWorld, public ::testing::WithParamInterface<Case>
{
protected:
    GameplayState& Game() const { return *Editor().GetState(); }
};
} // namespace

// Backtick while the rewind plays the level back or forwards, or while E fast-forwards it:
// in Pause mode time stands still whatever key is still down, the swirl dies away and no
// tint stays. Back in Game mode the level goes on as the key still down says.
TEST_P(EditorModeTimeTest, PauseModeHoldsTimeStillWhateverKeyIsDown)
{
    const Case& c = GetParam();
    ASSERT_NE(nullptr, Editor().GetState());
    const TimeRewindManager& rewind = Game().GetRewindManager();
    ASSERT_NE(nullptr, Game().GetPostPro());
    const GamePostPro& picture = *Game().GetPostPro();
    for (int i = 0; i < 240; ++i)
        Step();
    if (c.back)
    {
        Hold(c.back, true);
        for (int i = 0; i < 120; ++i)
            Step();
        Hold(c.back, false);
        ASSERT_TRUE(rewind.IsRewinding());
    }
    Hold(c.key, true);
    for (int i = 0; i < 30; ++i)
        Step();
    ASSERT_NE(0.0f, rewind.GetAppliedSpeed()) << "time moves when backtick goes down";
    ASSERT_EQ(c.key == NOX_KEY_Q || c.back, rewind.IsRewinding());

    Tap(kBacktick);
    ASSERT_EQ(LevelEditor::kPauseMode, LevelEditor::CurrentMode());
    EXPECT_EQ(0.0f, rewind.GetAppliedSpeed());
    EXPECT_EQ(1.0f, mSystem->mFrameRateController->mTimeScale);
    ASSERT_NO_FATAL_FAILURE(test::ExpectPictureSettles(
        picture, [&] { Step(); }, c.grey ? 0.1f : 1.0f, "in Pause mode"));

    Tap(kBacktick);
    ASSERT_EQ(LevelEditor::kGameMode, LevelEditor::CurrentMode());
    EXPECT_NE(0.0f, rewind.GetAppliedSpeed());
    Hold(c.key, false);
}

INSTANTIATE_TEST_SUITE_P(KeysDown, EditorModeTimeTest,
                         ::testing::Values(Case{"PlayedBack", 0, NOX_KEY_Q, true},
                                           Case{"PlayedForwards", NOX_KEY_Q, NOX_KEY_E, true},
                                           Case{"FastForwarded", 0, NOX_KEY_E, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// Play mode runs the game without the player's rewind keys: a fast-forward still held when
// F2 goes down ends there, and the level runs at its own pace under the bars.
TEST_F(EditorModeTimeTest, PlayModeEndsAFastForward)
{
    for (int i = 0; i < 60; ++i)
        Step();
    Hold(NOX_KEY_E, true);
    for (int i = 0; i < 30; ++i)
        Step();
    ASSERT_LT(1.0f, mSystem->mFrameRateController->mTimeScale);
    Tap(kF2);
    ASSERT_EQ(LevelEditor::kPlayMode, LevelEditor::CurrentMode());
    const nox::FrameRateController& frc = *mSystem->mFrameRateController;
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(1.0f, frc.mTimeScale) << "the frames would take more steps than the clock gives them";
    Hold(NOX_KEY_E, false);
}
