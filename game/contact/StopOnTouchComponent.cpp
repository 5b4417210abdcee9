/*
 * Gives the component its type id; settings are neither read nor copied, and saving writes nothing
 * and returns false.
 */
#include "game/contact/StopOnTouchComponent.h"

StopOnTouchComponent::StopOnTouchComponent() : nox::Component(kComponentType)
{
}

void StopOnTouchComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void StopOnTouchComponent::CopyFrom(const nox::Component*)
{
}

bool StopOnTouchComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
