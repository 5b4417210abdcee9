#include "game/contact/AttachToPlatformComponent.h"

AttachToPlatformComponent::AttachToPlatformComponent() : nox::Component(kComponentType)
{
}

void AttachToPlatformComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void AttachToPlatformComponent::CopyFrom(const nox::Component*)
{
}

bool AttachToPlatformComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
