// The splash screen on the game's own splash level and on levels a test writes: the timed
// fades of the two logos, the skip inputs, and logos the level lacks.
#include "game/states/SplashScreenState.h"

#include "graphics/GraphicsComponent.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class SplashScreenStateTest : public flowtest::FlowWorld
{
protected:
    int Alpha(const char* name)
    {
        const nox::GameObject* logo = Named(name);
        return logo && logo->mGraphicsComponent ? logo->mGraphicsComponent->GetColor().a : -1;
    }

    void SetAlpha(const char* name, int alpha)
    {
        nox::GameObject* logo = Named(name);
        ASSERT_TRUE(logo && logo->mGraphicsComponent);
        nox::Color color = logo->mGraphicsComponent->GetColor();
        color.a = static_cast<u8>(alpha);
        logo->mGraphicsComponent->SetColor(color);
    }

    // A new splash screen on `level`, after its first update: the engine starts with it, or
    // changes to it from what ran before.
    void Begin(const std::string& level)
    {
        if (!mSystem)
        {
            Start(new SplashScreenState(level));
            return;
        }
        mSystem->mStateManager->ChangeState<SplashScreenState>(level);
        Step();
        test::Caught().Clear();
    }

    bool MenuRequested() const
    {
        const nox::GameStateManager* states = mSystem->mStateManager;
        return states->mNextState && states->mNextState->GetStateKind() == nox::GameState::kMainMenu &&
               states->mNextState->GetLevelName() == "MenuMain.xml";
    }

    // Steps until the menu is asked for, at most `limit` steps; the steps taken, or -1.
    int StepsUntilMenu(int limit)
    {
        for (int step = 1; step <= limit; ++step)
        {
            Step();
            if (MenuRequested())
                return step;
        }
        return -1;
    }
};
} // namespace

TEST_F(SplashScreenStateTest, WithoutInputTheLogosFadeInTurnAndTheMenuFollowsAfterSevenSeconds)
{
    // The state's first update comes with its start: the first logo at 1/60 of its fade.
    Begin("SplashScreen.xml");
    EXPECT_EQ(4, Alpha("OrlithLogo"));
    EXPECT_EQ(0, Alpha("Pelzo4Logo"));
    EXPECT_FALSE(Top()->GetLevelLoader()->mShowLoadingScreen) << "no loading screen before the logos";

    struct Point
    {
        int update; // counted from the first
        int first;
        int second;
    };
    // Away from the phase boundaries, where the sum of steps may fall either side; a step's
    // worth of alpha (4 or 5) either way.
    const Point points[] = {
        {30, 127, 0},   // half-way through the first fade in
        {120, 255, 0},  // the first logo's hold; the second keeps the alpha it was loaded with
        {195, 191, 63}, // a quarter into the cross-fade
        {300, 0, 255},  // the second logo's hold
        {390, 0, 127},  // half-way through its fade out
        {425, 0, 0},    // the empty screen before the menu
    };
    int update = 1;
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.update);
        while (update < p.update)
        {
            Step();
            ++update;
        }
        EXPECT_NEAR(p.first, Alpha("OrlithLogo"), 5);
        EXPECT_NEAR(p.second, Alpha("Pelzo4Logo"), 5);
        EXPECT_FALSE(MenuRequested());
    }
    // 4 s of the first phase, then 3.2 s of the second: the menu once 7.2 s have passed.
    const int more = StepsUntilMenu(60);
    ASSERT_GT(more, 0);
    EXPECT_NEAR(7.2 * 60.0, update + more, 2.0);
    Step();
    EXPECT_EQ(nox::GameState::kMainMenu, Top()->GetStateKind());
    EXPECT_EQ("MenuMain.xml", Top()->GetLevelName());
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

TEST_F(SplashScreenStateTest, ASkipInputFadesBothLogosOutAndTheMenuFollowsOnceBothAreClear)
{
    struct Case
    {
        const char* name;
        std::function<void()> press;
        std::function<void()> release;
        bool skips;
    };
    const auto key = [](int code, bool down) { return [=] { plat::fake::PushKey(code, down); }; };
    const auto button = [](int which, bool down) { return [=] { plat::fake::PushMouseButton(which, down); }; };
    const Case cases[] = {
        {"Space", key(NOX_KEY_SPACE, true), key(NOX_KEY_SPACE, false), true},
        {"Enter", key(NOX_KEY_ENTER, true), key(NOX_KEY_ENTER, false), true},
        {"Esc", key(NOX_KEY_ESC, true), key(NOX_KEY_ESC, false), true},
        {"left click", button(0, true), button(0, false), true},
        {"right click", button(1, true), button(1, false), true},
        {"middle click", button(2, true), button(2, false), false},
        {"a wheel turn", [] { plat::fake::PushWheel(120); }, [] {}, false},
        {"another key", key(NOX_KEY_A, true), key(NOX_KEY_A, false), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin("SplashScreen.xml");
        // Half-way through the first logo's hold.
        Step(119);
        ASSERT_EQ(255, Alpha("OrlithLogo"));
        c.press();
        Step();
        if (!c.skips)
        {
            EXPECT_EQ(255, Alpha("OrlithLogo"));
            EXPECT_EQ(-1, StepsUntilMenu(60));
        }
        else
        {
            std::vector<int> alphas{Alpha("OrlithLogo")};
            while (!MenuRequested() && alphas.size() < 20)
            {
                Step();
                alphas.push_back(Alpha("OrlithLogo"));
            }
            EXPECT_EQ((std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 0}), alphas);
            EXPECT_EQ(0, Alpha("Pelzo4Logo"));
        }
        c.release();
    }
}

TEST_F(SplashScreenStateTest, AFaintLogoSkipsToTheMenuInTheStepOfTheSkip)
{
    Begin("SplashScreen.xml");
    SetAlpha("OrlithLogo", 20);
    plat::fake::PushKey(NOX_KEY_SPACE, true);
    Step();
    EXPECT_EQ(0, Alpha("OrlithLogo"));
    EXPECT_TRUE(MenuRequested());
}

TEST_F(SplashScreenStateTest, ALogoTheLevelLacksCountsAsFadedOut)
{
    WriteAsset("levels/OneLogo.xml", R"(<Level><Dependencies><Object>SplashLogo.xml</Object></Dependencies>
        <Init><Objects><Object Type="SplashLogo.xml"><Name>OrlithLogo</Name></Object></Objects></Init></Level>)");
    WriteAsset("levels/NoLogo.xml", "<Level><Init><Objects/></Init></Level>");
    struct Case
    {
        const char* level;
        bool skip;
        size_t missing;
    };
    const Case cases[] = {
        {"OneLogo.xml", false, 1}, {"OneLogo.xml", true, 1}, {"NoLogo.xml", true, 2}, {"NoLogo.xml", false, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.level) + (c.skip ? " skipped" : " watched"));
        const size_t logged = test::Count(test::LogFile(), "SplashScreenState::Init | The level has no ");
        Begin(c.level);
        EXPECT_EQ(logged + c.missing, test::Count(test::LogFile(), "SplashScreenState::Init | The level has no "));
        if (c.skip)
            plat::fake::PushKey(NOX_KEY_SPACE, true);
        const int steps = StepsUntilMenu(8 * 60);
        if (c.skip && c.missing == 2)
            EXPECT_EQ(1, steps) << "nothing to fade out";
        else if (c.skip)
            EXPECT_GT(steps, 0);
        else
            EXPECT_NEAR(7.2 * 60.0, steps, 2.0) << "the timed sequence runs without the missing logo";
        EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
        EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
        plat::fake::PushKey(NOX_KEY_SPACE, false);
    }
}
