// The menu files as the game loads them, run by the whole engine on the scripted platform:
// every button finds its behaviour, and clicks do what a player sees them do.
#include "game/Registration.h"
#include "game/states/GameplayState.h"
#include "game/states/MainMenuState.h"
#include "game/states/SubMenuStates.h"
#include "game/ui/GameButtonTypes.h"
#include "graphics/GraphicsComponent.h"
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
