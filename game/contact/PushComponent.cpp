#include "game/contact/PushComponent.h"

PushComponent::PushComponent() : nox::Component(kComponentType)
{
}

void PushComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void PushComponent::CopyFrom(const nox::Component*)
{
}

bool PushComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
