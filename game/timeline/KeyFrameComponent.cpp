#include "game/timeline/KeyFrameComponent.h"

KeyFrameComponent::KeyFrameComponent() : nox::Component(kComponentType)
{
}

void KeyFrameComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void KeyFrameComponent::CopyFrom(const nox::Component*)
{
}

bool KeyFrameComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
