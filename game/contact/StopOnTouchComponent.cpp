#include "game/contact/StopOnTouchComponent.h"

#include "core/HashString.h"
#include "game/gameplay/GameplayServices.h"
#include "objects/ComponentSettings.h"
#include "objects/GameObject.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

StopOnTouchComponent::StopOnTouchComponent() : nox::Component(kComponentType), mTargetObjectNameHash(0)
{
}

template <class Settings> void StopOnTouchComponent::SettingFields(Settings& s)
{
    s.Accessor("TargetObjectName", &StopOnTouchComponent::GetTargetObjectName,
               &StopOnTouchComponent::SetTargetObjectName, nox::kWordText, nox::kNeverWritten);
    s.Field("TargetObjectNameHash", &StopOnTouchComponent::mTargetObjectNameHash);
}

void StopOnTouchComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                           const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void StopOnTouchComponent::SetTargetObjectName(const std::string& name)
{
    mTargetObjectNameHash = HashString(name);
}

void StopOnTouchComponent::CopyFrom(const nox::Component* source)
{
    mTargetObjectNameHash = static_cast<const StopOnTouchComponent*>(source)->mTargetObjectNameHash;
}

void StopOnTouchComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!other || !mOwner || !other->IsValid() || (*other)->mNameHash != mTargetObjectNameHash)
        return;
    nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    if (!body)
        return;
    if (nox::GravityForceGenerator* gravity = FindGravity(*mOwner))
        gravity->mActive = 0;
    body->mFreezePosition[0] = 1;
    body->mFreezePosition[1] = 1;
    body->mFreezePosition[2] = 1;
}

bool StopOnTouchComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                   nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
