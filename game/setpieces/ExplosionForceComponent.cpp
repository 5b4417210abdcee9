/*
 * Turns each contact reported to OnCollision into a push on the other body. The push is added to
 * that body's force accumulator rather than to its velocity, so several blasts touching it add up.
 */
#include "game/setpieces/ExplosionForceComponent.h"

#include "objects/ComponentSettings.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>

ExplosionForceComponent::ExplosionForceComponent() : nox::Component(kComponentType), mForce(0.0f)
{
}

template <class Settings> void ExplosionForceComponent::SettingFields(Settings& s)
{
    s.Field("Force", &ExplosionForceComponent::mForce);
}

void ExplosionForceComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                              const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void ExplosionForceComponent::CopyFrom(const nox::Component* source)
{
    // The source must be an ExplosionForceComponent, as the cast is unchecked.
    mForce = static_cast<const ExplosionForceComponent*>(source)->mForce;
}

void ExplosionForceComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mOwner || !other || !other->IsValid())
        return;
    nox::GameObject& body = *other->mObject;
    if ((body.mTypeMask & GAME_GOT_CANNOT_PUSH) != 0)
        return;
    nox::PhysicsComponent* physics = body.mPhysicsComponent;
    if (!physics || !physics->IsEnabled())
        return;
    physics->SetAwake(true);
    const glm::vec3 away = body.mPosition - mOwner->mPosition;
    const float length = glm::length(away);
    // Distance sets the direction but not the strength: a body offset by (3, 4, 0) has length 5
    // and direction (0.6, 0.8, 0), so a force of 100 adds (60, 80, 0).
    const glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    physics->mForceAccum += mForce * direction;
}

bool ExplosionForceComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                      nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
