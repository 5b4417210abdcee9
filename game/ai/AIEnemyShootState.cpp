/*
 * Fires bullet objects at a target whenever a timer has run up to the shoot rate. UpdateState
 * resolves the target, advances the timer and works out the aim point, then hands that to Shoot,
 * which spawns the bullet, sets it flying and restarts the timer. The restart is the last step of
 * Shoot, so a spawn that yields no live bullet is tried again on the next update.
 */
#include "game/ai/AIEnemyShootState.h"

#include "ai/StateMachine.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/ai/AIStateTypes.h"
#include "game/ai/EnemyStateTools.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

AIEnemyShootState::AIEnemyShootState()
    : nox::AIState(GAME_AI_ENEMY_SHOOT), mHasTarget(true), mShootTimer(0.0f), mShootRate(0.0f), mBulletSpeed(0.0f),
      mBulletType("BulletEnemyNormal.xml"), mTargetName("Unnamed Target"), mOutsideRangeSquared(0.0f),
      mOutsideStateName("Unnamed")
{
}

void AIEnemyShootState::CopyFrom(const nox::AIState* master)
{
    const auto* m = dynamic_cast<const AIEnemyShootState*>(master);
    if (!m)
        return;
    // The elapsed time is copied along with the settings: if the master's timer stands at 0.4, the
    // copy's first shot comes that much sooner.
    mShootTimer = m->mShootTimer;
    mShootRate = m->mShootRate;
    mBulletSpeed = m->mBulletSpeed;
    mBulletType = m->mBulletType;
    mTarget = m->mTarget;
    mTargetName = m->mTargetName;
    mOutsideRangeSquared = m->mOutsideRangeSquared;
    mOutsideStateName = m->mOutsideStateName;
}

void AIEnemyShootState::ParseXMLElement(const std::string& tag, const std::string& text, const tinyxml2::XMLElement*)
{
    if (tag == "ShootRate")
        nox::ParseXMLText(text, mShootRate);
    else if (tag == "BulletSpeed")
        nox::ParseXMLText(text, mBulletSpeed);
    else if (tag == "BulletType")
        mBulletType = nox::FirstWord(text);
    else if (tag == "TargetName")
        mTargetName = nox::FirstWord(text);
    else if (tag == "IsOutsideRange")
        ReadSquaredRange(text, mOutsideRangeSquared);
    else if (tag == "IsOutsideStateName")
        mOutsideStateName = nox::FirstWord(text);
    else
        NOX_LOG(2) << "Incorrect data for AI Shoot State" << std::endl;
}

void AIEnemyShootState::Init()
{
    FindTarget(mTargetName, mTarget);
}

void AIEnemyShootState::UpdateState()
{
    nox::GameObject* target = LiveObject(mTarget);
    if (!target)
    {
        mHasTarget = false;
        return;
    }
    // Unlike a lost target, an owner that is not live only skips this step: the flag stays set and
    // the timer stands still.
    if (!LiveObject(mOwner) || !mHasTarget)
        return;

    // The step goes on after asking for the change, so a shot that is due can still be fired in
    // this same update.
    if (IsOutsideSquaredRange(mTarget, mOwner, mOutsideRangeSquared) && mMachine)
        mMachine->ChangeStateByName(mOutsideStateName);

    const float step = StepLength();
    mShootTimer += step;

    // The object's own position is the fallback; a collision primitive's world position is
    // preferred, as it can differ from the object's origin.
    glm::vec3 aim = target->GetPosition();
    if (const auto* collider = target->FindComponent<nox::CollisionDetComponent>())
        if (const nox::CollisionPrimitive* primitive = collider->GetPrimitive())
            aim = primitive->GetWorldPosition();

    // The lead needs the target's velocity: at 10 units per second and a step of 0.02 the aim
    // moves 0.2 ahead. Without a body no shot is fired, but the timer has already advanced.
    const auto* targetBody = target->FindComponent<nox::PhysicsComponent>();
    if (!targetBody)
    {
        NOX_LOG(1) << "AIEnemyShoot::UpdateState | Target has no phy component" << std::endl;
        return;
    }
    if (mShootTimer >= mShootRate)
        Shoot(aim + targetBody->mVelocity * step);
}

void AIEnemyShootState::Shoot(const glm::vec3& point)
{
    nox::GameObject* owner = RequireObject(mOwner);
    nox::GameObjectManager* objects = NOX_GAMEOBJ_MANAGER;
    if (!owner || !objects)
        return;

    // The length test keeps normalize away from a zero vector, which would put NaN into the
    // bullet's velocity and orientation.
    glm::vec3 direction = point - owner->GetPosition();
    if (glm::length(direction) > 0.001f)
        direction = glm::normalize(direction);

    // Spawned with the identity rotation (w comes first); the real one is set below, once the
    // bullet is known to exist.
    const nox::GameObjectHandle handle =
        objects->MakeInstanceAt(mBulletType, owner->GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    nox::GameObject* bullet = LiveObject(handle);
    if (!bullet)
        return;
    // Out of the owner's body, by half the bullet's length.
    bullet->mPosition += direction * bullet->mScale.z * 0.5f;

    // A bullet archetype without a body fails the assertion and gets one.
    if (nox::PhysicsComponent* body = bullet->GetPhysicsComponent())
        body->mVelocity = direction * mBulletSpeed;

    // The bullet's z axis along its flight; the side axis is left unnormalised.
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction);
    // A flight along +z gives side (1, 0, 0) and up (0, 1, 0), so the three columns form the
    // identity matrix and the bullet is not turned.
    const glm::vec3 up = glm::cross(direction, side);
    bullet->mOrientation = glm::quat_cast(glm::mat3(side, up, direction));
    // Position and orientation were written directly, so both cached matrices must be marked stale
    // or the bullet could be used with its spawn transform.
    bullet->mWorldMatrixValid = 0;
    bullet->mInvWorldMatrixValid = 0;

    // Set to zero and not reduced by the rate, so any overshoot is dropped: with steps of 0.2 and
    // a rate of 0.5, shots come every 0.6.
    mShootTimer = 0.0f;
}

template <class Record> void AIEnemyShootState::RecordFields(Record& record, const AIEnemyShootState* m)
{
    record.Field(mHasTarget, m ? &m->mHasTarget : nullptr);
    record.Field(mShootTimer, m ? &m->mShootTimer : nullptr);
    record.Field(mShootRate, m ? &m->mShootRate : nullptr);
    record.Field(mBulletSpeed, m ? &m->mBulletSpeed : nullptr);
    record.Handle(mTarget, this, m);
    record.Field(mOutsideRangeSquared, m ? &m->mOutsideRangeSquared : nullptr);
}

void AIEnemyShootState::SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta)
{
    nox::SaveRecord<u32>(*this, *pool, dynamic_cast<const AIEnemyShootState*>(master), delta);
}

void AIEnemyShootState::LoadState(nox::MemoryPool* pool, const nox::AIState* master)
{
    nox::LoadRecord<u32>(*this, *pool, dynamic_cast<const AIEnemyShootState*>(master));
}
