#include "game/setpieces/ClothComponent.h"

ClothComponent::ClothComponent() : nox::Component(kComponentType)
{
}

void ClothComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void ClothComponent::CopyFrom(const nox::Component*)
{
}

bool ClothComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
