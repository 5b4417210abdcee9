// The title menu on the game's own menu file and on menus a test writes: its Continue button
// by the progress, its return to the splash screen after a minute without input, its skies
// and its debug keys.
#include "game/states/MainMenuState.h"

#include "core/SaveManager.h"
#include "game/states/GameplayState.h"
#include "game/states/SubMenuStates.h"
#include "game/ui/FadeOutButtons.h"
#include "game/ui/GameButtonTypes.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Skybox.h"
#include "nox/Config.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class MainMenuStateTest : public flowtest::FlowWorld
{
protected:
    // A fresh menu on `level` after its first update, with `lastCompleted` as the progress.
    void Open(const std::string& level, const std::string& lastCompleted = "")
    {
        if (!mSystem)
            Start(new MainMenuState(level));
        nox::SaveManager::Instance()->mSettings["LastCompletedLevel"] = lastCompleted;
        mSystem->mStateManager->ChangeState<MainMenuState>(level);
        Step();
        MarkLog();
    }

    MainMenuState& Menu() { return *static_cast<MainMenuState*>(mSystem->mStateManager->mStateStack.front()); }

    bool SplashRequested() const
    {
        const nox::GameState* next = mSystem->mStateManager->mNextState;
        return next && next->GetStateKind() == nox::GameState::kSplashScreen &&
               next->GetLevelName() == "SplashScreen.xml";
    }

    // Steps until the splash screen is asked for, at most `limit` steps; the steps or -1.
    int StepsUntilSplash(int limit)
    {
        for (int step = 1; step <= limit; ++step)
        {
            Step();
            if (SplashRequested())
                return step;
        }
        return -1;
    }

    // The level the Continue button starts, "" without the button.
    std::string ContinueLevel()
    {
        nox::GameObject* button = Named("Continue");
        if (!button)
            return "";
        for (nox::BaseButton* behaviour : UI(button)->mButtons)
            if (behaviour->mType == NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE)
                return static_cast<ButtonChangeGameplayState*>(behaviour)->mLevel;
        return "?";
    }
};
} // namespace

TEST_F(MainMenuStateTest, ContinueStartsTheLevelAfterTheLastCompletedOneAndIsGoneWithoutOne)
{
    struct Case
    {
        const char* lastCompleted;
        const char* continueWith; // "" when the button is gone
    };
    const Case cases[] = {
        {"", ""},
        {"level1.xml", "level2.xml"},
        {"level2.xml", "level3.xml"},
        {"level3.xml", "levelboss.xml"},
        {"../../../../etc/passwd", ""},
        {"gone.xml", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lastCompleted);
        Open("MenuMain.xml", c.lastCompleted);
        EXPECT_EQ(c.continueWith, ContinueLevel());
        EXPECT_NE(nullptr, Named("NewGame"));
    }
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);

    // The button's own click then starts the level behind its fade.
    Open("MenuMain.xml", "level1.xml");
    MoveOnto(Named("Continue"));
    Step(2);
    Click();
    for (int step = 0; step < 120 && Top()->GetStateKind() == nox::GameState::kMainMenu; ++step)
        Step();
    EXPECT_EQ(nox::GameState::kGameplay, Top()->GetStateKind());
    EXPECT_EQ("level2.xml", Top()->GetLevelName());
}

TEST_F(MainMenuStateTest, AMenuWithoutTheButtonOrItsLevelBehaviourIsLeftAsItIs)
{
    WriteAsset("levels/Plain.xml", R"(<Level><Dependencies><Object>MenuButton.xml</Object></Dependencies>
        <Init><Objects><Object Type="MenuButton.xml"><Name>NewGame</Name></Object></Objects></Init></Level>)");
    WriteAsset("levels/Odd.xml", R"(<Level><Dependencies><Object>MenuButton.xml</Object></Dependencies>
        <Init><Objects><Object Type="MenuButton.xml"><Name>Continue</Name><Component Type="NOX_CT_UI">
        <AddButton>NOX_GAME_BUTTON_QUIT_GAME</AddButton></Component></Object></Objects></Init></Level>)");
    for (const char* level : {"Plain.xml", "Odd.xml"})
    {
        SCOPED_TRACE(level);
        Open(level, "level0.xml");
        EXPECT_EQ(std::string(level) == "Odd.xml" ? "?" : "", ContinueLevel());
    }
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

TEST_F(MainMenuStateTest, AMinuteWithoutInputReturnsToTheSplashScreenAndAnyInputStartsTheMinuteAgain)
{
    struct Case
    {
        const char* name;
        std::function<void()> input; // given half-way through the minute; null: none
    };
    const Case cases[] = {
        {"no input", nullptr},
        {"the mouse moved by a pixel", [] { plat::fake::MoveCursor(401, 300); }},
        {"a key", [] { plat::fake::PushKey(NOX_KEY_A, true); }},
        {"a mouse button", [] { plat::fake::PushMouseButton(2, true); }},
        {"a wheel turn", [] { plat::fake::PushWheel(120); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        plat::fake::MoveCursor(400, 300);
        Open("MenuMain.xml");
        int steps = 0;
        if (c.input)
        {
            ASSERT_EQ(-1, StepsUntilSplash(30 * 60));
            c.input();
            steps = 30 * 60;
        }
        const int more = StepsUntilSplash(61 * 60);
        // 60 seconds after the menu's start, or after the input.
        EXPECT_NEAR(60.0 * 60.0, more + (c.input ? 0 : 1), 2.0) << "after " << steps << " steps";
        plat::fake::PushKey(NOX_KEY_A, false);
        plat::fake::PushMouseButton(2, false);
    }
}

TEST_F(MainMenuStateTest, UnderAPageTheTitleSceneMovesOnButNeverReturnsToTheSplashScreen)
{
    Open("MenuMain.xml");
    mSystem->mStateManager->PushState<SubMenuStates>("MenuOptions.xml");
    Step();
    ASSERT_EQ(2u, mSystem->mStateManager->mStateStack.size());
    const float clock = mSystem->mFrameRateController->mLevelClock;
    for (int step = 0; step < 65 * 60; ++step)
    {
        Step();
        // The game draws every frame; a menu under a page is in use whatever the time.
        mSystem->mStateManager->Draw();
        ASSERT_FALSE(SplashRequested()) << "step " << step;
    }
    EXPECT_GT(mSystem->mFrameRateController->mLevelClock, clock + 60.0f) << "the title scene keeps moving";
}

TEST_F(MainMenuStateTest, TheMenuFilesSkiesAreShownWhileItRuns)
{
    WriteAsset("levels/Sky.xml", R"(<Level><Skyboxes>
        <Skybox><Scale>3 3 3</Scale><InitialAxisAngleRotation>0 1 0 90</InitialAxisAngleRotation></Skybox>
        <Skybox><Material>White.xml</Material><Color>256 0 0 0</Color></Skybox></Skyboxes>
        <Init><Objects/></Init></Level>)");
    Open("Sky.xml");
    const std::vector<nox::Skybox>& skies = mSystem->mGraphicsManager->mSkyboxes;
    ASSERT_EQ(2u, skies.size());
    EXPECT_EQ(glm::vec3(3.0f), skies[0].mScale);
    EXPECT_NEAR(0.7071068f, skies[0].mInitialOrientation.y, 1e-6f);
    EXPECT_EQ(glm::vec3(0.0f), skies[1].mScale) << "a menu's entry has no size of its own";
    EXPECT_EQ((nox::Color{0, 0, 0, 0}), skies[1].mColor);
    EXPECT_NE(nullptr, skies[1].mMesh) << "the level's sky dome";

    // The title menu's own sky; a menu file without skies shows none.
    Open("MenuMain.xml");
    EXPECT_EQ(1u, mSystem->mGraphicsManager->mSkyboxes.size());
    WriteAsset("levels/Bare.xml", "<Level><Init><Objects/></Init></Level>");
    Open("Bare.xml");
    EXPECT_TRUE(mSystem->mGraphicsManager->mSkyboxes.empty());
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

TEST_F(MainMenuStateTest, ZeroRewritesTheMenusDependenciesOnlyWhereLevelsAreMade)
{
    Open("MenuMain.xml");
    Tap(NOX_KEY_0);
    EXPECT_EQ(NOX_EDITOR ? 1u : 0u, Logged("Dependencies saved"));
    // Shift+O opens the menu afresh.
    plat::fake::PushKey(NOX_KEY_SHIFT, true);
    const nox::GameState* menu = Top();
    Tap(NOX_KEY_O);
    Step();
    plat::fake::PushKey(NOX_KEY_SHIFT, false);
    EXPECT_NE(menu, Top());
    EXPECT_EQ(nox::GameState::kMainMenu, Top()->GetStateKind());
}
