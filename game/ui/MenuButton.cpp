/*
 * Gives menu buttons empty reactions to override, and the arming that makes a press and its
 * release one click.
 */
#include "game/ui/MenuButton.h"

#include "core/Logger.h"

void MenuButton::OnHover(const glm::vec3&)
{
}

void MenuButton::OnEnter(const glm::vec3&)
{
}

void MenuButton::OnLeave(const glm::vec3&)
{
    // A press that slides off the button no longer counts when the mouse returns.
    mArmed = false;
}

void MenuButton::OnIdle()
{
}

void MenuButton::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void MenuButton::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*)
{
}

void MenuButton::CopyFrom(const nox::BaseButton*)
{
}

void MenuButton::Init()
{
}

void MenuButton::Update()
{
}

bool MenuButton::Clicked()
{
    if (!mInput)
        return false;
    if (IsTriggered())
        mArmed = true;
    // A release alone is no click: the press must have armed this button.
    return mArmed && IsReleased();
}

bool MenuButton::Pressed()
{
    if (!IsTriggered())
        return false;
    mArmed = true;
    return true;
}

void LogUnrecognisedTag(const char* logText, const std::string& name)
{
    NOX_LOG(2) << logText << name << std::endl;
}
