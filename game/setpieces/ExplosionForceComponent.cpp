#include "game/setpieces/ExplosionForceComponent.h"

ExplosionForceComponent::ExplosionForceComponent() : nox::Component(kComponentType)
{
}

void ExplosionForceComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void ExplosionForceComponent::CopyFrom(const nox::Component*)
{
}

bool ExplosionForceComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
