#include "game/hazards/GamePlayDataComponent.h"

GamePlayDataComponent::GamePlayDataComponent() : nox::Component(kComponentType)
{
}

void GamePlayDataComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void GamePlayDataComponent::CopyFrom(const nox::Component*)
{
}

bool GamePlayDataComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
