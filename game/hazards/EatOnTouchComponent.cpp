#include "game/hazards/EatOnTouchComponent.h"

EatOnTouchComponent::EatOnTouchComponent() : nox::Component(kComponentType)
{
}

void EatOnTouchComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void EatOnTouchComponent::CopyFrom(const nox::Component*)
{
}

bool EatOnTouchComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
