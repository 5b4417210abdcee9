// Menu pages over a level and over the title menu: the cursor they free and give back, the
// level's sounds that only the last page to go lets play again, the back keys, and what
// runs below a page.
#include "game/states/SubMenuStates.h"

#include "audio/SoundManager.h"
#include "core/Input.h"
#include "game/audio/GameSoundManager.h"
#include "game/states/GameplayState.h"
#include "game/states/MainMenuState.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kLevel = R"(<Level><Init><Objects>
    <Object Type="PatrolNode.xml"><Name>Hero</Name></Object>
  </Objects></Init></Level>)";

class SubMenuStatesTest : public flowtest::FlowWorld
{
protected:
    void SetUp() override
    {
        flowtest::FlowWorld::SetUp();
        WriteAsset("levels/Level.xml", kLevel);
    }

    size_t Pages() const { return mSystem->mStateManager->mStateStack.size() - 1; }

    bool Paused(plat::ChannelHandle channel) const
    {
        bool paused = false;
        mSystem->mSoundManager->GetSystem().GetPaused(channel, &paused);
        return paused;
    }

    // Every game sound of the level paused (true) or playing (false).
    void ExpectLevelSounds(GameplayState& level, bool paused)
    {
        ASSERT_FALSE(level.GetGameSoundManager()->GetInstances().empty());
        for (const auto& sound : level.GetGameSoundManager()->GetInstances())
            EXPECT_EQ(paused, Paused(sound.second->mChannel)) << sound.second->mName;
    }

    void PushPage(const std::string& page)
    {
        mSystem->mStateManager->PushState<SubMenuStates>(page);
        Step();
    }
};
} // namespace

TEST_F(SubMenuStatesTest, APageFreesTheLevelsCursorAndClosingItHoldsItAgainAtTheCentre)
{
    Start(new GameplayState("Level.xml"));
    nox::Input& input = *mSystem->mInput;
    ASSERT_FALSE(input.mCursorShown);
    ASSERT_TRUE(input.mCursorLocked);
    Tap(NOX_KEY_ESC);
    Step();
    ASSERT_EQ(1u, Pages());
    EXPECT_TRUE(input.mCursorShown);
    EXPECT_FALSE(input.mCursorLocked);
    Tap(NOX_KEY_ESC);
    Step();
    ASSERT_EQ(0u, Pages());
    EXPECT_FALSE(input.mCursorShown);
    EXPECT_TRUE(input.mCursorLocked);
    EXPECT_EQ(mSystem->mWindow->mClientWidth / 2, input.mLockX);
    EXPECT_EQ(mSystem->mWindow->mClientHeight / 2, input.mLockY);
}

TEST_F(SubMenuStatesTest, OnlyTheLastPageOverALevelLetsItsSoundsPlayAgain)
{
    Start(new GameplayState("Level.xml"));
    GameplayState& level = *static_cast<GameplayState*>(Top());
    Tap(NOX_KEY_ESC);
    Step();
    ExpectLevelSounds(level, true);
    PushPage("MenuOptions.xml");
    ASSERT_EQ(2u, Pages());

    // Esc held down closes one page only: only the step it goes down in counts.
    plat::fake::PushKey(NOX_KEY_ESC, true);
    Step(5);
    plat::fake::PushKey(NOX_KEY_ESC, false);
    Step();
    ASSERT_EQ(1u, Pages());
    ExpectLevelSounds(level, true);
    Tap(NOX_KEY_F10);
    Step();
    ASSERT_EQ(0u, Pages());
    ExpectLevelSounds(level, false);
}

TEST_F(SubMenuStatesTest, OverTheTitleMenuAPageNeitherPausesNorResumesAndTheSceneMovesOn)
{
    WriteAsset("levels/Title.xml", test::ReadText(test::SourcePath("assets/levels/MenuMain.xml")));
    // A title menu under another file name is still a title menu.
    for (const char* menu : {"MenuMain.xml", "Title.xml"})
    {
        SCOPED_TRACE(menu);
        if (!mSystem)
            Start(new MainMenuState(menu));
        else
        {
            mSystem->mStateManager->ChangeState<MainMenuState>(menu);
            Step();
        }
        const plat::ChannelHandle music = static_cast<MainMenuState*>(Top())->mMusicChannel;
        ASSERT_NE(0u, music);
        PushPage("MenuOptions.xml");
        const float clock = mSystem->mFrameRateController->mLevelClock;
        Step(30);
        EXPECT_FLOAT_EQ(clock + 30 * mSystem->mFrameRateController->mStep, mSystem->mFrameRateController->mLevelClock);
        EXPECT_FALSE(Paused(music));
        Tap(NOX_KEY_ESC);
        Step();
        ASSERT_EQ(0u, Pages());
        EXPECT_FALSE(Paused(music));
        EXPECT_TRUE(mSystem->mInput->mCursorShown);
    }
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}
