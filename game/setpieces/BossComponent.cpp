#include "game/setpieces/BossComponent.h"

BossComponent::BossComponent() : nox::Component(kComponentType)
{
}

void BossComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void BossComponent::CopyFrom(const nox::Component*)
{
}

bool BossComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
