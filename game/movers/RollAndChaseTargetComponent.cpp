/*
 * Steers an object by rewriting the vector of its gravity generator each step, then turns it
 * according to the velocity its body has. The two halves of Update are separate: pulling needs a
 * generator, rolling needs a physics component. The target comes from outside through mTarget, and
 * it is the one field that goes into the record; both pull strengths are carried by CopyFrom.
 */
#include "game/movers/RollAndChaseTargetComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Below this speed (units per second) the object is not rolled.
constexpr float kRollSpeed = 3.0f;
// The roll: 20 x the speed, in turns per second (1 / (2 pi) = 0.15915494), as degrees.
constexpr float kRollFactor = 20.0f;
constexpr float kInverseTwoPi = 0.15915494f;
} // namespace

RollAndChaseTargetComponent::RollAndChaseTargetComponent()
    : nox::Component(kComponentType), mBasePull(100.0f), mNearPullBonus(800.0f)
{
}

template <class Record>
void RollAndChaseTargetComponent::RecordFields(Record& record, const RollAndChaseTargetComponent* m)
{
    record.Handle(mTarget, this, m);
}

void RollAndChaseTargetComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const RollAndChaseTargetComponent*>(master), delta);
}

void RollAndChaseTargetComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const RollAndChaseTargetComponent*>(master));
}

void RollAndChaseTargetComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void RollAndChaseTargetComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const RollAndChaseTargetComponent*>(source);
    mTarget = s->mTarget;
    mBasePull = s->mBasePull;
    mNearPullBonus = s->mNearPullBonus;
}

void RollAndChaseTargetComponent::Update()
{
    // Without a valid target the whole step is skipped, the visible roll included.
    if (!mOwner || !mTarget.IsValid())
        return;
    nox::GameObject& owner = *mOwner;
    const glm::vec3 toTarget = mTarget->mPosition - owner.mPosition;
    const float distance = glm::length(toTarget);
    nox::GravityForceGenerator* gravity = FindGravity(owner);
    // Both tests protect divisions below: the distance normalises the direction, and the largest
    // scale sets the range of the bonus.
    if (gravity && distance > 0.0f && owner.mMaxScale > 0.0f)
    {
        // With a largest scale of 50 the bonus reaches 100 units. At distance 25 nearness is 0.75,
        // so the default pull is 0.75 x 800 + 100 = 700; from 100 outwards the clamp leaves the
        // base pull of 100.
        const float nearness = std::max(0.0f, 1.0f - distance / (2.0f * owner.mMaxScale));
        const float pull = nearness * mNearPullBonus + mBasePull;
        gravity->mGravity = toTarget / distance * pull;
    }
    if (!owner.mPhysicsComponent)
        return;
    const glm::vec3 velocity = owner.mPhysicsComponent->mVelocity;
    const float speed = glm::length(velocity);
    // Also keeps the division by speed below away from zero.
    if (speed <= kRollSpeed)
        return;
    // The horizontal axis at right angles to the motion, the up vector crossed with the velocity:
    // moving along +x gives (0, 0, -1), so the top of the object turns forward.
    const glm::vec3 axis = glm::vec3(velocity.z, 0.0f, -velocity.x) / speed;
    // At speed 10 this is about 31.8 degrees per second, or 0.53 degrees in a step of 1/60 second.
    const float degrees = StepSeconds() * kRollFactor * speed * kInverseTwoPi;
    // Above the roll speed, a turn this small can come only from a step of nearly zero length, so
    // no rotation is spent on it.
    if (std::fabs(degrees) > 0.001f)
        owner.Rotate(axis, degrees);
}

bool RollAndChaseTargetComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
