#include "game/hazards/KillOnTouchComponent.h"

KillOnTouchComponent::KillOnTouchComponent() : nox::Component(kComponentType)
{
}

void KillOnTouchComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void KillOnTouchComponent::CopyFrom(const nox::Component*)
{
}

bool KillOnTouchComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
