/*
 * Gives the component its type id; parsing and copying leave its fields untouched, and SaveXML
 * writes nothing and returns false.
 */
#include "game/hazards/DeathDissolveComponent.h"

DeathDissolveComponent::DeathDissolveComponent() : nox::Component(kComponentType)
{
}

void DeathDissolveComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void DeathDissolveComponent::CopyFrom(const nox::Component*)
{
}

bool DeathDissolveComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
