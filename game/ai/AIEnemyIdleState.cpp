/*
 * Compares the squared distance between target and owner with a squared range on each update, and
 * asks the state machine for another state once the target is near. Parsing supplies the names and
 * the range, and Init turns the target name into the handle that UpdateState tests, so Init
 * belongs after parsing. Until the handle is valid, updates do nothing.
 */
#include "game/ai/AIEnemyIdleState.h"

#include "ai/StateMachine.h"
#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "game/ai/AIStateTypes.h"
#include "game/ai/EnemyStateTools.h"
#include "objects/ComponentState.h"

AIEnemyIdleState::AIEnemyIdleState()
    : nox::AIState(GAME_AI_ENEMY_IDLE), mWithinRangeSquared(0.0f), mWithinStateName("Unnamed")
{
}

void AIEnemyIdleState::CopyFrom(const nox::AIState* master)
{
    const auto* m = dynamic_cast<const AIEnemyIdleState*>(master);
    if (!m)
        return;
    mTargetName = m->mTargetName;
    mTarget = m->mTarget;
    mWithinRangeSquared = m->mWithinRangeSquared;
    mWithinStateName = m->mWithinStateName;
}

void AIEnemyIdleState::ParseXMLElement(const std::string& tag, const std::string& text, const tinyxml2::XMLElement*)
{
    // The range is written as a distance but kept squared: 5 in the XML is held as 25.
    if (tag == "TargetName")
        mTargetName = nox::FirstWord(text);
    else if (tag == "IsWithinRange")
        ReadSquaredRange(text, mWithinRangeSquared);
    else if (tag == "IsWithinStateName")
        mWithinStateName = nox::FirstWord(text);
    else
        NOX_LOG(2) << "Incorrect data for AI Idle State" << std::endl;
}

void AIEnemyIdleState::Init()
{
    FindTarget(mTargetName, mTarget);
}

void AIEnemyIdleState::UpdateState()
{
    if (!mTarget.IsValid())
        return;
    if (IsWithinSquaredRange(mTarget, mOwner, mWithinRangeSquared) && mMachine)
        mMachine->ChangeStateByName(mWithinStateName);
}

template <class Record> void AIEnemyIdleState::RecordFields(Record& record, const AIEnemyIdleState* m)
{
    // Calls follow the order of the mask bits, and a null `m` means there is no master of this
    // class to compare with.
    record.Handle(mTarget, this, m);
    record.Field(mWithinRangeSquared, m ? &m->mWithinRangeSquared : nullptr);
}

void AIEnemyIdleState::SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta)
{
    nox::SaveRecord<u32>(*this, *pool, dynamic_cast<const AIEnemyIdleState*>(master), delta);
}

void AIEnemyIdleState::LoadState(nox::MemoryPool* pool, const nox::AIState* master)
{
    nox::LoadRecord<u32>(*this, *pool, dynamic_cast<const AIEnemyIdleState*>(master));
}
