/*
 * Steers the owner towards the point where a moving target should be by the time the owner can get
 * there. OnEnter and OnExit switch the owner's seek generator on and off; in between, each
 * UpdateState runs the range tests and then writes a fresh target position into that generator.
 * The generator hangs on the owner's physics component and not on this state, so it is looked up
 * again for each use.
 */
#include "game/ai/AIEnemyPursuitState.h"

#include "ai/StateMachine.h"
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "game/ai/AIStateTypes.h"
#include "game/ai/EnemyStateTools.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"
#include "physics/SteeringGenerator.h"

#include <glm/geometric.hpp>

AIEnemyPursuitState::AIEnemyPursuitState()
    : nox::AIState(GAME_AI_ENEMY_PURSUIT), mOutsideRangeSquared(0.0f), mWithinRangeSquared(0.0f),
      mOutsideStateName("Unnamed"), mWithinStateName("Unnamed")
{
}

void AIEnemyPursuitState::CopyFrom(const nox::AIState* master)
{
    // The cast gives null for a null master as well as for a state of another class; this state
    // then keeps its own values.
    const auto* m = dynamic_cast<const AIEnemyPursuitState*>(master);
    if (!m)
        return;
    mTarget = m->mTarget;
    mTargetName = m->mTargetName;
    mOutsideRangeSquared = m->mOutsideRangeSquared;
    mWithinRangeSquared = m->mWithinRangeSquared;
    mOutsideStateName = m->mOutsideStateName;
    mWithinStateName = m->mWithinStateName;
}

void AIEnemyPursuitState::ParseXMLElement(const std::string& tag, const std::string& text,
                                          const tinyxml2::XMLElement*)
{
    if (tag == "TargetName")
        mTargetName = nox::FirstWord(text);
    else if (tag == "IsOutsideRange")
        ReadSquaredRange(text, mOutsideRangeSquared);
    else if (tag == "IsWithinRange")
        ReadSquaredRange(text, mWithinRangeSquared);
    else if (tag == "IsOutsideStateName")
        mOutsideStateName = nox::FirstWord(text);
    else if (tag == "IsWithinStateName")
        mWithinStateName = nox::FirstWord(text);
    else
        NOX_LOG(2) << "Incorrect data for AI Pursuit State" << std::endl;
}

void AIEnemyPursuitState::Init()
{
    FindTarget(mTargetName, mTarget);
}

// The two hooks share their messages.
void AIEnemyPursuitState::SetSeekActive(bool active)
{
    if (nox::SteeringGenerator* seek =
            OwnerSteerGen(mOwner, NOX_SG_SEEK, "AIPatrolState::OnEnter | Does not have a seek steer generator",
                          "AIPatrolState::OnEnter | Could not find seek steergen"))
        seek->mActive = active ? 1 : 0;
}

void AIEnemyPursuitState::OnEnter()
{
    SetSeekActive(true);
}

void AIEnemyPursuitState::OnExit()
{
    SetSeekActive(false);
}

void AIEnemyPursuitState::UpdateSeekGeneratorTargetPos(const glm::vec3& point)
{
    // The lookup returns the base generator type, and the target position is reached through the
    // seek type, hence the cast.
    auto* seek = dynamic_cast<nox::SeekSteeringGenerator*>(
        OwnerSteerGen(mOwner, NOX_SG_SEEK, "AIPatrolState::UpdateSeekGeneratorTargetPos | Does not have a seek steer generator",
                      "AIPatrolState::Initialize | Could not find seek steergen"));
    if (!seek)
        return;
    seek->mTargetPosition = point;
    // This only clears the generator's flag and never sets it. UpdateState can therefore aim after
    // asking for a state change without switching back on a generator that OnExit has just
    // switched off.
    if (!mActive)
        seek->mActive = 0;
}

void AIEnemyPursuitState::UpdateState()
{
    nox::GameObject* target = LiveObject(mTarget);
    nox::GameObject* owner = LiveObject(mOwner);
    if (!target || !owner || !mMachine)
        return;

    // With ranges of 5 and 20, held as 25 and 400, a target 4 away (16) asks for the within state,
    // one 10 away (100) for neither, and one 30 away (900) for the outside state.
    if (IsWithinSquaredRange(mTarget, mOwner, mWithinRangeSquared))
        mMachine->ChangeStateByName(mWithinStateName);
    else if (IsOutsideSquaredRange(mTarget, mOwner, mOutsideRangeSquared))
        mMachine->ChangeStateByName(mOutsideStateName);

    const glm::vec3 targetPosition = target->GetPosition();
    const glm::vec3 toTarget = targetPosition - owner->GetPosition();
    // Only the sign of its product with toTarget matters, telling whether the target lies ahead,
    // so toTarget needs no normalising. For unit vectors, a product below -0.95 with the target's
    // forward means headings within about 18 degrees of exactly opposite.
    const glm::vec3 ownerForward = Forward(*owner);
    // Coming straight at each other: the meeting point lies on the line already.
    if (glm::dot(ownerForward, toTarget) > 0.0f && glm::dot(ownerForward, Forward(*target)) < -0.95f)
    {
        UpdateSeekGeneratorTargetPos(targetPosition);
        return;
    }

    nox::PhysicsComponent* ownerBody = owner->FindComponent<nox::PhysicsComponent>();
    auto* seek = ownerBody ? dynamic_cast<nox::SeekSteeringGenerator*>(ownerBody->FindSteerGen(NOX_SG_SEEK))
                           : nullptr;
    nox::PhysicsComponent* targetBody = target->FindComponent<nox::PhysicsComponent>();
    // Three gaps end the step here: no body on the owner, no seek generator on that body, or no
    // body on the target. The generator then keeps the aim it had.
    if (!seek || !targetBody)
    {
        NOX_LOG(1) << "AIPursuit::UpdateState | Target has no phy component" << std::endl;
        return;
    }
    // The time the owner would need at full speed to close the distance at the combined
    // speeds; with neither moving nor able to move there is nothing to predict.
    const float closingSpeed = glm::length(targetBody->mVelocity) + seek->mMaxSpeed;
    // Written as a negation so that a NaN speed also takes this branch; a zero would otherwise be
    // the divisor below.
    if (!(closingSpeed > 0.0f))
    {
        UpdateSeekGeneratorTargetPos(targetPosition);
        return;
    }
    // A target 30 away moving at 5, chased at a top speed of 10, gives 30 / 15 = 2 seconds, so the
    // aim lies 10 units ahead of the target along its velocity.
    const float lookAhead = glm::length(toTarget) / closingSpeed;
    UpdateSeekGeneratorTargetPos(targetPosition + targetBody->mVelocity * lookAhead);
}

template <class Record> void AIEnemyPursuitState::RecordFields(Record& record, const AIEnemyPursuitState* m)
{
    record.Handle(mTarget, this, m);
    record.Field(mOutsideRangeSquared, m ? &m->mOutsideRangeSquared : nullptr);
    record.Field(mWithinRangeSquared, m ? &m->mWithinRangeSquared : nullptr);
}

void AIEnemyPursuitState::SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta)
{
    // The record carries the handle and both squared ranges but none of the three names; those
    // come from parsing or CopyFrom.
    nox::SaveRecord<u32>(*this, *pool, dynamic_cast<const AIEnemyPursuitState*>(master), delta);
}

void AIEnemyPursuitState::LoadState(nox::MemoryPool* pool, const nox::AIState* master)
{
    nox::LoadRecord<u32>(*this, *pool, dynamic_cast<const AIEnemyPursuitState*>(master));
}
