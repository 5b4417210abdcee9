#include "game/movers/RollAndChaseTargetComponent.h"

RollAndChaseTargetComponent::RollAndChaseTargetComponent() : nox::Component(kComponentType)
{
}

void RollAndChaseTargetComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void RollAndChaseTargetComponent::CopyFrom(const nox::Component*)
{
}

bool RollAndChaseTargetComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
