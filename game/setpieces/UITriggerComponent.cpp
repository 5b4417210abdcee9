#include "game/setpieces/UITriggerComponent.h"

UITriggerComponent::UITriggerComponent() : nox::MessageHandlingComponent<UITriggerComponent>(kComponentType)
{
}

void UITriggerComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void UITriggerComponent::CopyFrom(const nox::Component*)
{
}

bool UITriggerComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void UITriggerComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
