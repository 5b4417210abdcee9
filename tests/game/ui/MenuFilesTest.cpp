// The menu files as the game loads them, run by the whole engine on the scripted platform:
// every button finds its behaviour, and clicks do what a player sees them do.
#include "audio/SoundManager.h"
#include "game/GameOptions.h"
#include "game/Registration.h"
#include "game/states/GameplayState.h"
#include "game/states/MainMenuState.h"
#include "game/states/SubMenuStates.h"
#include "game/ui/GameButtonTypes.h"
#include "graphics/GraphicsComponent.h"
#include "support/KeptOptions.h"
#include "support/UITestWorld.h"
#include "ui/BaseButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class MenuFilesTest : public uitest::UIWorld
{
protected:
    void RegisterGame() override
    {
        // As the program entry registers the game.
        RegisterGameEnums();
        RegisterGameComponents();
        RegisterGameMessageHandlers();
        RegisterAIStates();
        RegisterGameButtons();
        RegisterAudioLayeringConditions();
    }
};
} // namespace

TEST_F(MenuFilesTest, MainMenuButtonsPushTheOptionsAndStartALevelBehindTheFade)
{
    Start(new MainMenuState("MenuMain.xml"));
    nox::GameObject* options = Named("Options");
    nox::GameObject* newGame = Named("NewGame");
    ASSERT_NE(nullptr, options);
    ASSERT_NE(nullptr, newGame);
    EXPECT_EQ(3u, UI(newGame)->mButtons.size());
    EXPECT_EQ(NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE, UI(newGame)->mButtons.back()->mType);
    EXPECT_TRUE(Top()->mUIObjects.Find(newGame->GetID()).IsValid());

    MoveOnto(options);
    Step(2);
    Click();
    Step();
    ASSERT_EQ(2u, mSystem->mStateManager->mStateStack.size());
    EXPECT_EQ("MenuOptions.xml", Top()->GetLevelName());
    EXPECT_NE(nullptr, Named("VolumeKnob"));
    // The labels are in the text collection the UI drawing walks.
    const nox::GameObject* label = Named("ResolutionLabel");
    ASSERT_NE(nullptr, label);
    EXPECT_TRUE(Top()->mTexts.Find(label->GetID()).IsValid());

    // Back, then the new game behind the fade.
    MoveOnto(Named("Back"));
    Step(2);
    Click();
    Step();
    ASSERT_EQ(1u, mSystem->mStateManager->mStateStack.size());
    MoveOnto(newGame);
    Step(2);
    Click();
    EXPECT_FALSE(mSystem->mUIManager->mInputEnabled);
    int steps = 0;
    while (Top()->GetStateKind() == nox::GameState::kMainMenu && steps < 120)
    {
        Step();
        ++steps;
    }
    EXPECT_EQ(nox::GameState::kGameplay, Top()->GetStateKind());
    EXPECT_EQ("level1.xml", Top()->GetLevelName());
    EXPECT_TRUE(mSystem->mUIManager->mInputEnabled);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

// The options page's step and resolution buttons sound their own click, only when they change
// something: one click is heard once, and a step at its limit is silent.
TEST_F(MenuFilesTest, AnOptionsStepIsHeardOnceAndNotAtItsLimit)
{
    test::KeptOptions kept;
    Start(new MainMenuState("MenuMain.xml"));
    MoveOnto(Named("Options"));
    Step(2);
    Click();
    Step();
    ASSERT_EQ("MenuOptions.xml", Top()->GetLevelName());
    nox::SoundManager* sound = mSystem->mSoundManager;
    ASSERT_NE(nullptr, sound);
    sound->SetVolume(1.0f);
    SetSensitivityOption(0.5f);

    struct Case
    {
        const char* button;
        std::size_t heard;
    };
    const Case cases[] = {
        {"VolumeKnobUp", 0},        // already at the top
        {"VolumeKnobDown", 1},      // 1.0 to 0.9
        {"SensitivityKnobDown", 1}, // 0.5 to 0.49
        {"SensitivityKnobUp", 1},
        {"ResolutionDown", 1},      // the next smaller mode, or the click that says there is none
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        nox::GameObject* button = Named(c.button);
        ASSERT_NE(nullptr, button);
        const std::size_t before = SoundsPlayed("UIClick.xml");
        MoveOnto(button);
        Step(2);
        Click();
        EXPECT_EQ(before + c.heard, SoundsPlayed("UIClick.xml"));
    }
    EXPECT_FLOAT_EQ(0.9f, sound->GetVolume());
}
