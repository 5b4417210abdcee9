/*
 * Sets only the component type through the base class; settings and copy sources are ignored, and
 * SaveXML reports false.
 */
#include "game/spawning/FadeOutComponent.h"

FadeOutComponent::FadeOutComponent() : nox::Component(kComponentType)
{
}

void FadeOutComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void FadeOutComponent::CopyFrom(const nox::Component*)
{
}

bool FadeOutComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
