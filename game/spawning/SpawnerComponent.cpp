#include "game/spawning/SpawnerComponent.h"

SpawnerComponent::SpawnerComponent() : nox::MessageHandlingComponent<SpawnerComponent>(kComponentType)
{
}

void SpawnerComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void SpawnerComponent::CopyFrom(const nox::Component*)
{
}

bool SpawnerComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void SpawnerComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
