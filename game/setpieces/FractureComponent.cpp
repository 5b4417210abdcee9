#include "game/setpieces/FractureComponent.h"

FractureComponent::FractureComponent() : nox::Component(kComponentType)
{
}

void FractureComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void FractureComponent::CopyFrom(const nox::Component*)
{
}

bool FractureComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
