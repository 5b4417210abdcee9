/*
 * Empty overrides for a component without data: parsing and copying leave it unchanged, and saving
 * reports that no element is to be kept.
 */
#include "game/level/ControlPointComponent.h"

ControlPointComponent::ControlPointComponent() : nox::Component(kComponentType)
{
}

void ControlPointComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void ControlPointComponent::CopyFrom(const nox::Component*)
{
}

bool ControlPointComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
