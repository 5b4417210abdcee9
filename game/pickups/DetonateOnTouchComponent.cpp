#include "game/pickups/DetonateOnTouchComponent.h"

DetonateOnTouchComponent::DetonateOnTouchComponent()
    : nox::MessageHandlingComponent<DetonateOnTouchComponent>(kComponentType)
{
}

void DetonateOnTouchComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void DetonateOnTouchComponent::CopyFrom(const nox::Component*)
{
}

bool DetonateOnTouchComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void DetonateOnTouchComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
