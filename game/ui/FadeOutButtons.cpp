/*
 * Delays a menu action until the screen has faded out. OnHover turns a click into a fade object
 * and switches UI input off, and Update then watches that object's alpha and calls Act when it is
 * full. The mFade handle links the two: while it is valid, further clicks are ignored and Update
 * keeps checking. The derived buttons supply only the action and, for the two that change state,
 * the level setting.
 */
#include "game/ui/FadeOutButtons.h"

#include "core/Assert.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/states/GameplayState.h"
#include "game/states/MainMenuState.h"
#include "game/ui/GameButtonTypes.h"
#include "game/ui/StateButtons.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"

#include <glm/ext/quaternion_float.hpp>

void FadeOutButton::OnHover(const glm::vec3&)
{
    // Clicked also arms the button, so it is called before the fade is tested; behind the || it
    // would be skipped while a fade lives, and a press made then would go unnoticed.
    const bool clicked = Clicked();
    if (mFade.IsValid() || !clicked)
        return;
    nox::System* system = nox::System::Instance();
    nox::GameObjectManager* objects = system->mObjectManager;
    // Leaves before input is switched off, as without a fade object Update would never act.
    if (!objects)
        return;
    // glm::quat takes w first, so 1, 0, 0, 0 is no rotation.
    mFade =
        objects->MakeInstanceAt(kFadeArchetype, glm::vec3(0.0f, 0.0f, kFadeDepth), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (system->mUIManager)
        system->mUIManager->mInputEnabled = false;
    if (system->mStateManager)
    {
        // Without a top state the fade object still exists and Update still waits for it; it just
        // joins no UI group.
        if (nox::GameState* top = system->mStateManager->GetCurrentState())
            top->AddUIObject(mFade);
    }
}

void FadeOutButton::Update()
{
    if (!mFade.IsValid())
        return;
    // A fade object without a graphics component has no alpha to read, so the button goes on
    // waiting.
    const nox::GraphicsComponent* graphics = mFade.mObject->mGraphicsComponent;
    if (graphics && graphics->mColor.a == 255)
        Act();
}

ButtonChangeGameplayState::ButtonChangeGameplayState() : FadeOutButton(NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE)
{
}

void ButtonChangeGameplayState::Act()
{
    if (nox::GameStateManager* states = nox::System::Instance()->mStateManager)
        states->ChangeState<GameplayState>(mLevel);
}

void ButtonChangeGameplayState::ParseXMLElement(const std::string& name, const std::string& text,
                                                const tinyxml2::XMLElement*)
{
    ParseLevelSetting(name, text, mLevel, "Unrecognised tag in ButtonChangeGameplayState::ParseXMLElement: ");
}

void ButtonChangeGameplayState::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::AppendXMLTextElement(element, document, "Level", mLevel);
}

void ButtonChangeGameplayState::CopyFrom(const nox::BaseButton* source)
{
    const auto* master = dynamic_cast<const ButtonChangeGameplayState*>(source);
    NOX_ASSERT(master);
    // Only the level is taken over; mFade is left alone, so a fade stays with the button that was
    // clicked.
    if (master)
        mLevel = master->mLevel;
}

ButtonChangeMainMenuState::ButtonChangeMainMenuState() : FadeOutButton(NOX_GAME_BUTTON_CHANGE_MAIN_MENU_STATE)
{
}

void ButtonChangeMainMenuState::Act()
{
    if (nox::GameStateManager* states = nox::System::Instance()->mStateManager)
        states->ChangeState<MainMenuState>(mLevel);
}

void ButtonChangeMainMenuState::ParseXMLElement(const std::string& name, const std::string& text,
                                                const tinyxml2::XMLElement*)
{
    ParseLevelSetting(name, text, mLevel, "Unrecognised tag in ButtonChangeMainMenuState::ParseXMLElement: ");
}

void ButtonChangeMainMenuState::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::AppendXMLTextElement(element, document, "Level", mLevel);
}

void ButtonChangeMainMenuState::CopyFrom(const nox::BaseButton* source)
{
    const auto* master = dynamic_cast<const ButtonChangeMainMenuState*>(source);
    NOX_ASSERT(master);
    if (master)
        mLevel = master->mLevel;
}

ButtonQuitGame::ButtonQuitGame() : FadeOutButton(NOX_GAME_BUTTON_QUIT_GAME)
{
}

void ButtonQuitGame::Act()
{
    // Only a flag is cleared, so this call and its callers still return normally.
    nox::System::Instance()->mRunning = false;
}
