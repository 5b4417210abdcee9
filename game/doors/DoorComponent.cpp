#include "game/doors/DoorComponent.h"

DoorComponent::DoorComponent() : nox::MessageHandlingComponent<DoorComponent>(kComponentType)
{
}

void DoorComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void DoorComponent::CopyFrom(const nox::Component*)
{
}

bool DoorComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void DoorComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
