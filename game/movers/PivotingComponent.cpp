/*
 * The overrides here leave the component's fields untouched, and SaveXML answers false without
 * writing an element.
 */
#include "game/movers/PivotingComponent.h"

PivotingComponent::PivotingComponent() : nox::Component(kComponentType)
{
}

void PivotingComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void PivotingComponent::CopyFrom(const nox::Component*)
{
}

bool PivotingComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
