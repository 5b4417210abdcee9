#include "game/setpieces/CinematicOnRewindComponent.h"

CinematicOnRewindComponent::CinematicOnRewindComponent()
    : nox::MessageHandlingComponent<CinematicOnRewindComponent>(kComponentType)
{
}

void CinematicOnRewindComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void CinematicOnRewindComponent::CopyFrom(const nox::Component*)
{
}

bool CinematicOnRewindComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
