#include "game/setpieces/SkyboxManipulatorComponent.h"

SkyboxManipulatorComponent::SkyboxManipulatorComponent()
    : nox::MessageHandlingComponent<SkyboxManipulatorComponent>(kComponentType)
{
}

void SkyboxManipulatorComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void SkyboxManipulatorComponent::CopyFrom(const nox::Component*)
{
}

bool SkyboxManipulatorComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void SkyboxManipulatorComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
