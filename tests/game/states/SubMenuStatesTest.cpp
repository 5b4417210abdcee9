// Menu pages over a level and over the title menu: the cursor they free and give back, the
// level's sounds that only the last page to go lets play again, the back keys, what runs
// below a page, and a page that cannot be read.
#include "game/states/SubMenuStates.h"

#include "audio/SoundManager.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "game/audio/GameSoundManager.h"
#include "game/states/GameplayState.h"
#include "game/states/MainMenuState.h"
#include "objects/GameObjectManager.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// An in-game menu page that cannot be read opens empty over the frozen level, with the
// loader's complaint; Esc closes it and the level goes on as it was, never left for the
// title menu.
TEST_F(SubMenuStatesTest, AMissingInGameMenuPageIsAnEmptyPageThatEscClosesOverTheLevel)
{
    std::filesystem::remove(mWorld + "/assets/levels/MenuInGameMain.xml");
    Start(new GameplayState("Level.xml"));
    GameplayState* level = static_cast<GameplayState*>(Top());
    const nox::GameObjectHandle hero = mSystem->mObjectManager->FindObjectByName("Hero");
    ASSERT_TRUE(hero.IsValid());
    test::Caught().Clear();

    Tap(NOX_KEY_ESC);
    Step();
    ASSERT_EQ(1u, Pages());
    EXPECT_EQ(level, mSystem->mStateManager->mStateStack[0]);
    EXPECT_EQ(nox::GameState::kSubMenu, Top()->GetStateKind());
    EXPECT_TRUE(Top()->LoadFailed());
    EXPECT_EQ(0u, Top()->mStateObjects.Size()) << "an empty page";
    EXPECT_EQ(test::Boxes(1), static_cast<size_t>(test::BoxesContaining(
                                  "LevelLoader::LoadXMLFile | Unable to load MenuInGameMain.xml")));
    EXPECT_EQ(1u, test::Count(test::LogFile(), "GameStateManager::Update | MenuInGameMain.xml could not be loaded; "
                                               "the state starts empty"));
    EXPECT_TRUE(mSystem->mInput->mCursorShown);
    ExpectLevelSounds(*level, true);
    // The level below is frozen while the page is open.
    const float clock = mSystem->mFrameRateController->mLevelClock;
    Step(10);
    EXPECT_EQ(clock, mSystem->mFrameRateController->mLevelClock);

    Tap(NOX_KEY_ESC);
    Step();
    ASSERT_EQ(0u, Pages());
    EXPECT_EQ(level, Top()) << "the same level, never unloaded";
    EXPECT_TRUE(hero.IsValid());
    EXPECT_FALSE(mSystem->mInput->mCursorShown);
    EXPECT_TRUE(mSystem->mInput->mCursorLocked);
    ExpectLevelSounds(*level, false);
    Step(10);
    EXPECT_GT(mSystem->mFrameRateController->mLevelClock, clock) << "the level runs on";
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
}
