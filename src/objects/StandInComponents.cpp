#include "objects/StandInComponents.h"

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

GraphicsComponent::GraphicsComponent()
{
    mColor = ColorFromRGBA(0xFFFFFFFFu);
}

void GraphicsComponent::CopyFrom(const Component* source)
{
    if (const auto* graphics = dynamic_cast<const GraphicsComponent*>(source))
        mColor = graphics->mColor;
}
} // namespace nox
