/*
 * Constructs the component under its type id; parsing and copying settings change nothing here,
 * and SaveXML writes nothing and returns false.
 */
#include "game/movers/RotatingObjectComponent.h"

RotatingObjectComponent::RotatingObjectComponent() : nox::Component(kComponentType)
{
}

void RotatingObjectComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void RotatingObjectComponent::CopyFrom(const nox::Component*)
{
}

bool RotatingObjectComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
