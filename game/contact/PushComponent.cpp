/*
 * Decides, for each contact with the player, whether the object can be pushed. A grounded, moving
 * hero is locked to one horizontal axis and told its target, while an airborne one causes the
 * object itself to be frozen. The freeze flags on the object's body carry that state from
 * OnCollision to PostUpdate, which counts down the hold and releases them.
 */
#include "game/contact/PushComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace
{
// Below this squared speed the hero is taken as standing, not pushing.
constexpr float kStillSpeedSquared = 0.001f;

void ReleaseFlat(nox::PhysicsComponent& body)
{
    // Index 1, the vertical axis, is left as it was.
    body.mFreezePosition[0] = 0;
    body.mFreezePosition[2] = 0;
}
} // namespace

PushComponent::PushComponent() : nox::Component(kComponentType), mHoldTimer(0.0f)
{
}

void PushComponent::LoadState(nox::MemoryPool*, const nox::Component*)
{
    // A rewound pushable is never left frozen.
    if (mOwner && mOwner->mPhysicsComponent)
        ReleaseFlat(*mOwner->mPhysicsComponent);
}

void PushComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void PushComponent::CopyFrom(const nox::Component* source)
{
    mHoldTimer = static_cast<const PushComponent*>(source)->mHoldTimer;
}

void PushComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mOwner || !other || !other->IsValid() || ((*other)->mTypeMask & GAME_GOT_PLAYER) == 0)
        return;
    // The player is rewinding this object with the stream gun.
    if (const auto* time = mOwner->FindComponent<TimeRewindComponent>())
        if (time->IsGhost())
            return;
    nox::GameObject& hero = *other->mObject;
    auto* control = hero.FindComponent<HeroControlComponent>();
    if (!control)
        return;
    const nox::Contact& ground = control->mGroundContact;
    if (ground.mBodies[0].IsValid() && ground.mBodies[1].IsValid())
    {
        // The hero can be either body of the contact pair, so the archetype name tells which one
        // is the ground.
        const bool heroFirst = ground.mBodies[0]->GetArchetypeName() == "Hero.xml";
        const nox::GameObjectHandle& under = heroFirst ? ground.mBodies[1] : ground.mBodies[0];
        // The hero stands on the object.
        if (under.GetID() == mOwner->GetID())
            return;
    }
    nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    if (!body)
        return;
    if (!control->IsGrounded())
    {
        // A jump at the side does not shove it.
        body->mFreezePosition[0] = 1;
        body->mFreezePosition[2] = 1;
        // Each further airborne touch starts the hold again from its full length.
        mHoldTimer = kHoldTime;
        return;
    }
    nox::PhysicsComponent* heroBody = hero.mPhysicsComponent;
    if (!heroBody)
        return;
    const glm::vec3 velocity = heroBody->mVelocity;
    // Leaving here also keeps a zero vector away from the normalize below. The limit is a speed of
    // about 0.03 units per second.
    if (glm::dot(velocity, velocity) <= kStillSpeedSquared)
        return;
    control->mPushTarget = nox::GameObjectHandle(mOwner->GetID(), mOwner);
    control->mPushTimer = kHoldTime;
    const glm::vec3 u = glm::normalize(velocity);
    // A velocity of (3, 0, 1) leaves x free and freezes z; on a tie z stays free.
    const bool alongX = std::fabs(u.x) > std::fabs(u.z);
    heroBody->mFreezePosition[0] = alongX ? 0 : 1;
    heroBody->mFreezePosition[2] = alongX ? 1 : 0;
}

void PushComponent::PostUpdate()
{
    if (!mOwner)
        return;
    nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    // With neither axis frozen there is nothing to release, and the timer stands still.
    if (!body || (!body->mFreezePosition[0] && !body->mFreezePosition[2]))
        return;
    mHoldTimer -= StepSeconds();
    const nox::GameObjectHandle hero = FindHero();
    const auto* control = hero.IsValid() ? hero->FindComponent<HeroControlComponent>() : nullptr;
    // Whichever comes first releases the object. With steps of 0.02 s, a hold of 0.05 falls to
    // 0.03, 0.01 and then below zero, so the third step frees it even if the hero is still in the
    // air or cannot be found.
    if (mHoldTimer <= 0.0f || (control && control->IsGrounded()))
        ReleaseFlat(*body);
}

bool PushComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    const PushComponent* archetype = master ? master->FindComponent<PushComponent>() : nullptr;
    return archetype && archetype == this;
}
