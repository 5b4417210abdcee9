#include "graphics/GraphicsComponent.h"

#include "core/Assert.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/MaterialManager.h"
#include "objects/GameObject.h"

#include <sstream>

namespace nox
{
GraphicsComponent::GraphicsComponent() : Component(NOX_CT_GRAPHICS), mMaterial(nullptr)
{
    mColor = ColorFromRGBA(0xFFFFFFFFu);
}

void GraphicsComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Color")
    {
        std::istringstream in(text);
        ReadColor(in, mColor);
    }
}

void GraphicsComponent::CopyFrom(const Component* source)
{
    if (const auto* graphics = dynamic_cast<const GraphicsComponent*>(source))
    {
        mColor = graphics->mColor;
        mMaterial = graphics->mMaterial;
    }
}

void GraphicsComponent::CacheInOwner(GameObject& owner)
{
    owner.mGraphicsComponent = this;
}

bool GraphicsComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, GameObject*)
{
    return false;
}

void GraphicsComponent::SetMaterial(const std::string& name)
{
    MaterialManager* materials = System::Instance()->mMaterialManager;
    NOX_ASSERT(materials);
    if (materials)
        mMaterial = materials->GetResource(name);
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
