/*
 * Turns finished clicks into push, pop and restart requests on the state manager, which is fetched
 * from System at each use. The OnHover methods share one pattern: Clicked runs the latch and
 * reports the click, then the request is made if a manager exists. Only the push button has a
 * setting, the level name, which travels from the XML or a master button through mLevel to
 * PushState.
 */
#include "game/ui/StateButtons.h"

#include "core/Assert.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/states/SubMenuStates.h"
#include "game/ui/GameButtonTypes.h"
#include "states/GameStateManager.h"

namespace
{
nox::GameStateManager* TheStateManager()
{
    return nox::System::Instance()->mStateManager;
}
} // namespace

void ParseLevelSetting(const std::string& name, const std::string& text, std::string& level, const char* logText)
{
    if (name == "Level")
        level = text;
    else
        LogUnrecognisedTag(logText, name);
}

ButtonPushSubMenuState::ButtonPushSubMenuState() : MenuButton(NOX_GAME_BUTTON_PUSH_SUB_MENU_STATE)
{
}

void ButtonPushSubMenuState::OnHover(const glm::vec3&)
{
    nox::GameStateManager* states = TheStateManager();
    // Clicked stands first because it also arms the latch; behind the null test it would be
    // skipped while there is no manager.
    if (Clicked() && states)
        states->PushState<SubMenuStates>(mLevel);
}

void ButtonPushSubMenuState::ParseXMLElement(const std::string& name, const std::string& text,
                                             const tinyxml2::XMLElement*)
{
    ParseLevelSetting(name, text, mLevel, "Unrecognised tag in ButtonChangeGameplayState::ParseXMLElement: ");
}

void ButtonPushSubMenuState::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::AppendXMLTextElement(element, document, "Level", mLevel);
}

void ButtonPushSubMenuState::CopyFrom(const nox::BaseButton* source)
{
    // The cast gives null for a null source or another button type, and mLevel then keeps its
    // value.
    const auto* master = dynamic_cast<const ButtonPushSubMenuState*>(source);
    NOX_ASSERT(master);
    if (master)
        mLevel = master->mLevel;
}

ButtonPopState::ButtonPopState() : MenuButton(NOX_GAME_BUTTON_POP_STATE)
{
}

void ButtonPopState::OnHover(const glm::vec3&)
{
    nox::GameStateManager* states = TheStateManager();
    if (Clicked() && states)
        states->PopState();
}

ButtonRestartState::ButtonRestartState() : MenuButton(NOX_GAME_BUTTON_RESTART_STATE)
{
}

void ButtonRestartState::OnHover(const glm::vec3&)
{
    nox::GameStateManager* states = TheStateManager();
    if (Clicked() && states)
        states->Restart();
}
