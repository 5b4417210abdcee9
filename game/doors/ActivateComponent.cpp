#include "game/doors/ActivateComponent.h"

ActivateComponent::ActivateComponent() : nox::MessageHandlingComponent<ActivateComponent>(kComponentType)
{
}

void ActivateComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void ActivateComponent::CopyFrom(const nox::Component*)
{
}

bool ActivateComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void ActivateComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
