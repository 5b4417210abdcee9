// A named state machine of an AI component: the AI states it owns, keyed by the hash of
// their names, the current state it updates once per step, the state it left last and an
// optional global state updated before the current one.
//
// Machines come from the AI manager's pool (AIManager::MakeStateMachine) and go back there
// (AIManager::DeleteStateMachine), which runs the destructor; the states come from and go
// back to the manager's state factories. States change only through ChangeStateByName,
// which runs the exit and enter hooks at once, or by loading a rewind record, which runs
// neither. Tables are ordered by hash, so every walk (Init, Restart, records) repeats.
#pragma once

#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <cstddef>
#include <map>
#include <string>

namespace tinyxml2
{
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class AIState;
class MemoryPool;

class StateMachine
{
public:
    using StateTable = std::map<u32, AIState*>;

    // Active, with no states.
    explicit StateMachine(const std::string& name);
    // Gives every state back to its factory.
    ~StateMachine();

    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // ParseValue for `first` and each following sibling. A null element is logged.
    void Load(const tinyxml2::XMLElement* first);
    // One child of a machine element: "State", "InitialState" or "Active". State elements
    // past limits::kMaxAIStates are ignored unread (one level-2 line per machine), so a
    // machine never holds more states than that.
    void ParseValue(const std::string& tag, const std::string& text, const tinyxml2::XMLElement* element);

    // Enters the state under the hash of its name and returns it. When a state of that
    // name is there already, that one takes the new one's settings, the new one goes back
    // to its factory, and the one already there is returned. Never null for a state given.
    AIState* AddAIState(AIState* state);
    // The state of that name, or null (logged).
    AIState* HasAIState(const std::string& name) const;
    // The state under that name hash, or null; logs nothing.
    AIState* FindState(u32 hash) const;

    // Leaves the current state (OnExit) and enters the named one (OnEnter) at once, also
    // when it is the current one. "Unnamed" is ignored; an unknown name fails an assertion
    // and keeps the current state.
    void ChangeStateByName(const std::string& name);

    // Resets every state, then enters the current one.
    void Init();
    // Nothing while inactive; else the global state's update, then the current state's.
    void Update();
    // The first state of the table becomes current without exit or enter, then every
    // state runs its Init.
    void Restart();
    // Becomes a copy of `master` (an archetype's machine): its name, Active flag and a new
    // state per master state; current, previous and global point at the copies.
    void CopyFrom(const StateMachine& master);

    // The machine's rewind record against the archetype's machine of the same name
    // (`master`, null when it has none): a u32 change mask over the state hashes and the
    // Active flag, then every state's hash and record.
    void SaveState(MemoryPool* pool, const StateMachine* master, bool delta);
    // Reads a record back without running any hook. A state this machine lacks has its
    // record read into a scratch copy of the master's state; false when a record cannot be
    // read at all (nothing after it is readable then).
    bool LoadState(MemoryPool* pool, const StateMachine* master);
    template <class Record> void RecordFields(Record& record, const StateMachine* m);

    AIState* GetCurrentState() const { return mCurrentState; }
    AIState* GetPreviousState() const { return mPreviousState; }
    AIState* GetGlobalState() const { return mGlobalState; }

    std::string mName;
    // False: Update does nothing (changes requested from outside still run their hooks).
    bool mActive;
    // The object of the owning AI component.
    GameObjectHandle mOwner;
    AIState* mCurrentState;
    u32 mCurrentStateHash;
    AIState* mPreviousState;
    u32 mPreviousStateHash;
    AIState* mGlobalState;
    u32 mGlobalStateHash;
    // Owned.
    StateTable mStates;

private:
    // A state made from XML (State or InitialState); null when its type has no factory.
    AIState* MakeStateFromXML(const tinyxml2::XMLElement* element);
    // Reads the record of a state this machine lacks into a scratch copy of `masterState`.
    bool SkipStateRecord(MemoryPool* pool, const AIState* masterState, u32 hash);

    // "State" and "InitialState" elements read; past limits::kMaxAIStates they are ignored.
    std::size_t mStateElements;
};
} // namespace nox
