#include "engine/StandInComponents.h"

namespace nox
{
void StandInComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void StandInComponent::CopyFrom(const Component*)
{
}

bool StandInComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, GameObject*)
{
    return false;
}
} // namespace nox
