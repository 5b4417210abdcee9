/*
 * These overrides take no part in the effect on gravity: parsing, copying and the trigger-region
 * message leave the component unchanged, and SaveXML answers false without writing.
 */
#include "game/movers/GravityManipulatorComponent.h"

GravityManipulatorComponent::GravityManipulatorComponent()
    : nox::MessageHandlingComponent<GravityManipulatorComponent>(kComponentType)
{
}

void GravityManipulatorComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void GravityManipulatorComponent::CopyFrom(const nox::Component*)
{
}

bool GravityManipulatorComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void GravityManipulatorComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
