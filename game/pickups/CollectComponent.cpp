/*
 * Registers the pick-up component under its type id; the handlers for XML, copying and trigger
 * messages leave its state untouched, and SaveXML answers false.
 */
#include "game/pickups/CollectComponent.h"

CollectComponent::CollectComponent() : nox::MessageHandlingComponent<CollectComponent>(kComponentType)
{
}

void CollectComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void CollectComponent::CopyFrom(const nox::Component*)
{
}

bool CollectComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void CollectComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
