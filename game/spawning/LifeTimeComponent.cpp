/*
 * Passes its type to the base class and does no more: parsing and copying store nothing, and
 * SaveXML returns false.
 */
#include "game/spawning/LifeTimeComponent.h"

LifeTimeComponent::LifeTimeComponent() : nox::Component(kComponentType)
{
}

void LifeTimeComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void LifeTimeComponent::CopyFrom(const nox::Component*)
{
}

bool LifeTimeComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
