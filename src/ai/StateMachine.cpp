/*
 * Keeps the table that owns one machine's AI states and runs the current one. States come from XML
 * through Load or as copies of a master machine through CopyFrom; both routes end in AddAIState,
 * which keys them by the hash of their name. Init enters the current state, Update drives it, and
 * ChangeStateByName swaps it through the exit and enter hooks. Each state pointer has a name hash
 * beside it, because records store hashes, which LoadState turns back into pointers through the
 * table.
 */
#include "ai/StateMachine.h"

#include "ai/AIManager.h"
#include "ai/AIState.h"
#include "core/Assert.h"
#include "core/FileLimits.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"

#include <tinyxml2.h>

namespace nox
{
// mOwner is not given here. MakeStateFromXML and CopyFrom hand it on to each state they make, so
// it has to be assigned before either of them runs.
StateMachine::StateMachine(const std::string& name)
    : mName(name), mActive(true), mCurrentState(nullptr), mCurrentStateHash(0), mPreviousState(nullptr),
      mPreviousStateHash(0), mGlobalState(nullptr), mGlobalStateHash(0), mStateElements(0)
{
}

StateMachine::~StateMachine()
{
    AIManager* manager = mStates.empty() ? nullptr : TheAIManager();
    if (manager)
        for (auto& entry : mStates)
            manager->DeleteAIState(entry.second);
    mStates.clear();
}

void StateMachine::Load(const tinyxml2::XMLElement* first)
{
    if (!first)
    {
        NOX_LOG(2) << "StateMachine::Load | Trying to load invalid element" << std::endl;
        return;
    }
    for (const tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
    {
        const char* text = element->GetText();
        ParseValue(element->Name(), text ? text : "", element);
    }
}

void StateMachine::ParseValue(const std::string& tag, const std::string& text, const tinyxml2::XMLElement* element)
{
    if (tag == "State" || tag == "InitialState")
    {
        // Counted before anything is made: a state element past the bound costs no state,
        // no factory look-up and no assertion.
        if (mStateElements >= limits::kMaxAIStates)
        {
            // The counter moves on past the bound, so the line appears once. With a bound of N,
            // element N+1 finds the counter at N and logs; element N+2 finds N+1 and stays quiet.
            if (mStateElements++ == limits::kMaxAIStates)
                NOX_LOG(2) << "StateMachine::ParseValue | Machine " << mName << " has more than "
                           << limits::kMaxAIStates << " state elements; the rest are ignored" << std::endl;
            return;
        }
        ++mStateElements;
        AIState* state = MakeStateFromXML(element);
        if (!state)
            return;
        // Go on with the returned pointer only: for a name already in the table, the state just
        // made has gone back to its factory.
        state = AddAIState(state);
        if (tag == "InitialState")
        {
            mCurrentState = state;
            mCurrentStateHash = HashString(state->mName);
        }
    }
    else if (tag == "Active")
    {
        int active = 0;
        ParseXMLText(text, active);
        mActive = active != 0;
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for AI State Machine" << std::endl;
    }
}

AIState* StateMachine::MakeStateFromXML(const tinyxml2::XMLElement* element)
{
    AIManager* manager = TheAIManager();
    StringToEnum* names = System::Instance()->mStringToEnum;
    if (!manager || !names || !element)
        return nullptr;
    const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
    const s32 type = names->GetValue(attribute ? attribute->Value() : "");
    // A type without a factory is logged by the manager; the element is skipped.
    AIState* state = manager->MakeAIState(static_cast<u32>(type));
    if (!state)
        return nullptr;
    state->mMachine = this;
    state->mOwner = mOwner;
    if (const tinyxml2::XMLElement* settings = element->FirstChildElement())
        state->Load(settings);
    return state;
}

AIState* StateMachine::AddAIState(AIState* state)
{
    NOX_ASSERT(state);
    if (!state)
        return nullptr;
    // The hash alone is the identity: two states both called "Unnamed State" share one entry, as
    // would two names with equal hashes.
    const u32 key = HashString(state->mName);
    if (state->mName == "Unnamed State")
        NOX_LOG(2) << "StateMachine::AddAIState | Did not name the AI state" << std::endl;

    auto found = mStates.find(key);
    if (found == mStates.end())
    {
        mStates.emplace(key, state);
        return state;
    }
    NOX_LOG(1) << "AddAIState | Overwriting AI state with identical name: " << state->mName << std::endl;
    // The object already there stays and takes over the settings, so mCurrentState and other
    // pointers to it remain valid. The copy has to come before DeleteAIState, which takes its
    // source away.
    AIState* existing = found->second;
    existing->CopyFrom(state);
    if (AIManager* manager = TheAIManager())
        manager->DeleteAIState(state);
    return existing;
}

AIState* StateMachine::HasAIState(const std::string& name) const
{
    AIState* state = FindState(HashString(name));
    if (!state)
        NOX_LOG(2) << "HasAIState | " << name << " state not found" << std::endl;
    return state;
}

AIState* StateMachine::FindState(u32 hash) const
{
    auto found = mStates.find(hash);
    return found == mStates.end() ? nullptr : found->second;
}

void StateMachine::ChangeStateByName(const std::string& name)
{
    // The name every transition of a state starts with: an unset transition.
    if (name == "Unnamed")
        return;
    AIState* pNewState = HasAIState(name);
    NOX_ASSERT(pNewState && "StateMachine::ChangeStateByName | trying to assign null state to current");
    if (!pNewState)
        return;

    // Noted before OnExit, so the exit hook sees the state being left as the previous one while it
    // is still current.
    mPreviousState = mCurrentState;
    mPreviousStateHash = mCurrentStateHash;
    if (mCurrentState)
        mCurrentState->OnExit();
    mCurrentState = pNewState;
    mCurrentStateHash = HashString(pNewState->mName);
    // Comes last, so a hook that itself asks for a change finds the fields complete. If A goes to
    // B and B's OnEnter asks for C, the nested call records B as previous and leaves C current.
    pNewState->OnEnter();
}

void StateMachine::Init()
{
    // All states are reset before OnEnter runs, so a reset cannot undo what the enter hook sets
    // up.
    for (auto& entry : mStates)
        entry.second->Reset();
    if (mCurrentState)
        mCurrentState->OnEnter();
}

void StateMachine::Update()
{
    if (!mActive)
        return;
    if (mGlobalState)
        mGlobalState->UpdateState();
    // Read after the global update: a change it made counts in this step.
    if (mCurrentState)
        mCurrentState->UpdateState();
}

void StateMachine::Restart()
{
    if (mStates.empty())
        return;
    // The table is ordered by hash, so this is the state with the lowest hash, not necessarily the
    // InitialState: with hashes 3 and 7, the one under 3.
    mCurrentState = mStates.begin()->second;
    mCurrentStateHash = mStates.begin()->first;
    for (auto& entry : mStates)
        entry.second->Init();
}

void StateMachine::CopyFrom(const StateMachine& master)
{
    mName = master.mName;
    mActive = master.mActive;
    AIManager* manager = TheAIManager();
    if (manager)
    {
        for (const auto& entry : master.mStates)
        {
            const AIState* masterState = entry.second;
            // A type whose factory is gone is logged by the manager and left out.
            AIState* state = manager->MakeAIState(masterState->mStateType);
            if (!state)
                continue;
            state->mMachine = this;
            state->mOwner = mOwner;
            // The name must be set before AddAIState, which derives the key from it. The owner
            // above is this machine's own, not the master's.
            state->mName = masterState->mName;
            state->CopyFrom(masterState);
            AddAIState(state);
        }
    }

    // Finds this machine's own copy by name hash, since the master's pointers lead to the master's
    // states. A state left out above gives null with its hash still set.
    auto counterpart = [this](const AIState* masterState, AIState*& state, u32& hash)
    {
        if (!masterState)
            return;
        hash = HashString(masterState->mName);
        state = FindState(hash);
    };
    counterpart(master.mCurrentState, mCurrentState, mCurrentStateHash);
    counterpart(master.mPreviousState, mPreviousState, mPreviousStateHash);
    counterpart(master.mGlobalState, mGlobalState, mGlobalStateHash);
}

template <class Record> void StateMachine::RecordFields(Record& record, const StateMachine* m)
{
    // Saving and loading both go through this list, so its order is part of the record format.
    // Hashes are recorded in place of pointers, which mean nothing in a record.
    record.Field(mCurrentStateHash, m ? &m->mCurrentStateHash : nullptr);
    record.Field(mPreviousStateHash, m ? &m->mPreviousStateHash : nullptr);
    record.Field(mGlobalStateHash, m ? &m->mGlobalStateHash : nullptr);
    record.Field(mActive, m ? &m->mActive : nullptr);
}

namespace
{
// The master's state of that hash; a master machine without it is logged.
const AIState* MasterState(const StateMachine* master, u32 hash)
{
    if (!master)
        return nullptr;
    const AIState* state = master->FindState(hash);
    if (!state)
        NOX_LOG(2) << "HasAIState | State with hashcode:" << hash << " not found" << std::endl;
    return state;
}
} // namespace

void StateMachine::SaveState(MemoryPool* pool, const StateMachine* master, bool delta)
{
    if (!master)
        NOX_LOG(2) << "Master object does not have such a state machine" << std::endl;
    SaveRecord<u32>(*this, *pool, master, delta);

    pool->Write(static_cast<u32>(mStates.size()));
    for (auto& entry : mStates)
    {
        pool->Write(entry.first);
        const AIState* masterState = MasterState(master, entry.first);
        // A state the master lacks has nothing to be compared with, so its record is written
        // without delta.
        entry.second->SaveState(pool, masterState, delta && masterState);
    }
}

bool StateMachine::LoadState(MemoryPool* pool, const StateMachine* master)
{
    LoadRecord<u32>(*this, *pool, master);
    // The table never gains entries here: a hash it lacks leaves no state.
    mCurrentState = mCurrentStateHash ? FindState(mCurrentStateHash) : nullptr;
    if (mPreviousStateHash)
        mPreviousState = FindState(mPreviousStateHash);
    if (mGlobalStateHash)
        mGlobalState = FindState(mGlobalStateHash);

    u32 count = 0;
    pool->Read(count);
    for (u32 i = 0; i < count; ++i)
    {
        // A record's bytes must be used up even when this table lacks the state. With three
        // records and the second unknown, SkipStateRecord reads past it so that the third hash is
        // read from the right place; if it cannot, loading stops.
        u32 hash = 0;
        pool->Read(hash);
        const AIState* masterState = MasterState(master, hash);
        if (AIState* state = FindState(hash))
            state->LoadState(pool, masterState);
        else if (!SkipStateRecord(pool, masterState, hash))
            return false;
    }
    return true;
}

bool StateMachine::SkipStateRecord(MemoryPool* pool, const AIState* masterState, u32 hash)
{
    AIManager* manager = TheAIManager();
    AIState* scratch = masterState && manager ? manager->MakeAIState(masterState->mStateType) : nullptr;
    if (!scratch)
    {
        // State records carry no length: without the state's class nothing after it can
        // be read.
        NOX_LOG(2) << "StateMachine::LoadState | Machine " << mName << " has no state with hashcode " << hash
                   << " to read its record into; the rest of the record is skipped" << std::endl;
        return false;
    }
    // Given the master's name and settings first, as the states made by CopyFrom are. The scratch
    // state never enters mStates, so no machine pointer can lead to it once it is given back.
    scratch->mName = masterState->mName;
    scratch->CopyFrom(masterState);
    scratch->LoadState(pool, masterState);
    manager->DeleteAIState(scratch);
    return true;
}
} // namespace nox
