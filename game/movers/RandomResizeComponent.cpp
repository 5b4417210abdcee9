#include "game/movers/RandomResizeComponent.h"

RandomResizeComponent::RandomResizeComponent() : nox::Component(kComponentType)
{
}

void RandomResizeComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void RandomResizeComponent::CopyFrom(const nox::Component*)
{
}

bool RandomResizeComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
