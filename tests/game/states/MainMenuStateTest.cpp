// The title menu on the game's own menu file and on menus a test writes: its Continue button
// by the progress, its return to the splash screen after a minute without input, its skies
// and its debug keys.
#include "game/states/MainMenuState.h"

#include "core/SaveManager.h"
#include "game/states/GameplayState.h"
#include "game/states/SubMenuStates.h"
#include "game/ui/FadeOutButtons.h"
#include "game/ui/GameButtonTypes.h"
#include "graphics/Font.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Skybox.h"
#include "nox/Config.h"
#include "support/FlowTestWorld.h"
#include "support/TestSupport.h"
#include "ui/TextComponent.h"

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

// Each button's label, as the text pass draws it (the pen at the object's top left, the
// glyphs' advances scaled by the text's size over the font's), lies inside its panel where
// the others' do, nearer than the panel; the Continue label goes with its button.
TEST_F(MainMenuStateTest, EveryLabelSitsInItsButtonLikeTheOthersAndContinuesGoesWithItsButton)
{
    Open("MenuMain.xml", "level1.xml");
    nox::Font font;
    font.Parse(test::ReadText("assets/fonts/AgencyFont.fnt"));
    ASSERT_GT(font.mSize, 0);

    // The text object that reads `words`, or null.
    const auto label = [&](const std::string& words) -> nox::GameObject*
    {
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
        {
            const auto* text = entry.second->FindComponent<nox::TextComponent>();
            if (text && text->mText == words)
                return entry.second;
        }
        return nullptr;
    };
    const struct
    {
        const char* button;
        const char* words;
    } cases[] = {{"Continue", "Continue"}, {"NewGame", "New game"}, {"Options", "Options"}, {"Quit", "Quit"}};
    glm::vec2 offset(0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        const nox::GameObject* button = Named(c.button);
        const nox::GameObject* text = label(c.words);
        ASSERT_TRUE(button && text);
        const auto& component = *text->FindComponent<nox::TextComponent>();
        EXPECT_TRUE(component.IsDrawn());
        const float g = component.GetTextSize() / font.mSize;
        float width = 0.0f;
        for (const char letter : std::string(c.words))
            width += font.GetGlyph(static_cast<unsigned char>(letter)).xadvance * g;
        const glm::vec3 pen = text->mPosition;
        const glm::vec3 centre = button->mPosition;
        const glm::vec3 half = button->mScale * 0.5f;
        EXPECT_GT(pen.x, centre.x - half.x);
        EXPECT_LT(pen.x + width, centre.x + half.x) << "its right end inside the panel";
        EXPECT_LT(pen.y, centre.y + half.y);
        EXPECT_GT(pen.y - font.mLineHeight * g, centre.y - half.y - 1.0f) << "its line inside the panel";
        EXPECT_LT(pen.z, centre.z) << "drawn in front of the panel";
        const glm::vec2 here(pen.x - centre.x, pen.y - centre.y);
        if (c.button == std::string("Continue"))
            offset = here;
        else
        {
            EXPECT_NEAR(offset.x, here.x, 0.5f) << "where the others sit in theirs";
            EXPECT_NEAR(offset.y, here.y, 0.5f);
        }
        EXPECT_TRUE(button->FindComponent<nox::TextComponent>() == nullptr ||
                    button->FindComponent<nox::TextComponent>()->mText.empty())
            << "no text of the panel's own";
    }

    // Nothing to continue: the button and its label are gone together.
    Open("MenuMain.xml", "");
    Step();
    EXPECT_EQ(nullptr, Named("Continue"));
    EXPECT_EQ(nullptr, label("Continue"));
    EXPECT_NE(nullptr, label("New game"));
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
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
