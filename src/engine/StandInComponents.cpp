#include "engine/StandInComponents.h"

#include "core/Assert.h"
#include "objects/GameObject.h"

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

GraphicsComponent::GraphicsComponent() : mFlags(0x01), mDistortionScale(1.0f)
{
    mColor = ColorFromRGBA(0xFFFFFFFFu);
}

void GraphicsComponent::CopyFrom(const Component* source)
{
    if (const auto* graphics = dynamic_cast<const GraphicsComponent*>(source))
    {
        mColor = graphics->mColor;
        mRimColor = graphics->mRimColor;
        mFlags = graphics->mFlags;
        mDistortionScale = graphics->mDistortionScale;
        mOutlineColor = graphics->mOutlineColor;
    }
}


void GraphicsComponent::CacheInOwner(GameObject& owner)
{
    owner.mGraphicsComponent = this;
}

void EaseObjectColor(const glm::vec4& target, const glm::vec4& start, float t, const GameObjectHandle& object)
{
    const Color color = EasedColor(target, start, t);
    // IsValid re-resolves a handle whose object was re-created under its ID; a stale or
    // null handle then fails the dereference assertion and nothing is coloured.
    const bool valid = object.IsValid();
    GameObject* targetObject = object.operator->();
    if (!valid || !targetObject)
        return;
    if (!targetObject->mGraphicsComponent)
    {
        NOX_ASSERT(0);
        targetObject->AddComponent(NOX_CT_GRAPHICS);
        if (!targetObject->mGraphicsComponent)
            return;
    }
    targetObject->mGraphicsComponent->mColor = color;
}
} // namespace nox
