#include "game/gameplay/FlockingComponent.h"

#include "objects/GameObject.h"

u32 FlockingComponent::sBehaviourFlags = 0;
bool FlockingComponent::sSlerp = true;
float FlockingComponent::sMaxForceSq = 1.0f;
float FlockingComponent::sSeekStrength = 0.005f;
float FlockingComponent::sCohesionMultiplier = 1.0f;
float FlockingComponent::sSeparationMultiplier = 1.0f;
float FlockingComponent::sAlignmentMultiplier = 1.0f;
float FlockingComponent::sRadius = 1.0f;
float FlockingComponent::sMaxSpeed = 1.0f;
float FlockingComponent::sWanderRadius = 1.0f;
float FlockingComponent::sWanderDistance = 1.0f;
float FlockingComponent::sWanderJitter = 1.0f;
float FlockingComponent::sWanderMultiplier = 1.0f;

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
