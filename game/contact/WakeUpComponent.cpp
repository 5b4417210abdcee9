/*
 * Gives the component its type id; reading settings and copying do nothing, and saving returns
 * false without writing.
 */
#include "game/contact/WakeUpComponent.h"

WakeUpComponent::WakeUpComponent() : nox::Component(kComponentType)
{
}

void WakeUpComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void WakeUpComponent::CopyFrom(const nox::Component*)
{
}

bool WakeUpComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
