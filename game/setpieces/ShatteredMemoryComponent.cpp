/*
 * Hands the component's type to its base class; parsing and copying change no member, and SaveXML
 * writes nothing and answers false.
 */
#include "game/setpieces/ShatteredMemoryComponent.h"

ShatteredMemoryComponent::ShatteredMemoryComponent() : nox::Component(kComponentType)
{
}

void ShatteredMemoryComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void ShatteredMemoryComponent::CopyFrom(const nox::Component*)
{
}

bool ShatteredMemoryComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
