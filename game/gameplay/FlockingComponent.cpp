#include "game/gameplay/FlockingComponent.h"

#include "objects/GameObject.h"

u32 FlockingComponent::sBehaviourFlags = 0;

FlockingComponent::FlockingComponent() : nox::Component(kComponentType)
{
}

void FlockingComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void FlockingComponent::CopyFrom(const nox::Component* source)
{
    mTarget = static_cast<const FlockingComponent*>(source)->mTarget;
}

bool FlockingComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(kComponentType) == this;
}

glm::vec3 FlockingComponent::GetTargetPosition() const
{
    return mTarget.IsValid() ? mTarget->GetPosition() : glm::vec3(0.0f);
}

void FlockingComponent::ClearFlocks()
{
}
