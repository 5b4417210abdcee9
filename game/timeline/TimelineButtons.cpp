#include "game/timeline/TimelineButtons.h"

void TimelineButton::OnHover(const glm::vec3&)
{
}

void TimelineButton::OnEnter(const glm::vec3&)
{
}

void TimelineButton::OnLeave(const glm::vec3&)
{
}

void TimelineButton::OnIdle()
{
}

void TimelineButton::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void TimelineButton::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*)
{
}

void TimelineButton::CopyFrom(const nox::BaseButton*)
{
}

void TimelineButton::Init()
{
}

void TimelineButton::Update()
{
}
