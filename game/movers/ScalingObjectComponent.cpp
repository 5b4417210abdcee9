/*
 * Hands the component's type id to the base class; the XML and copy hooks ignore their arguments,
 * and SaveXML returns false without writing.
 */
#include "game/movers/ScalingObjectComponent.h"

ScalingObjectComponent::ScalingObjectComponent() : nox::Component(kComponentType)
{
}

void ScalingObjectComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void ScalingObjectComponent::CopyFrom(const nox::Component*)
{
}

bool ScalingObjectComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
