// Base of the AI states that the state machines of AI components run. The game derives its
// states from it; each class comes from a factory in the AI manager, registered under the
// class's state type, and goes back there when its machine is destroyed.
//
// A state belongs to exactly one machine (which owns it) and acts on the object whose AI
// component holds that machine. Its name, hashed, is its key in the machine; transitions
// between states are made by name through StateMachine::ChangeStateByName.
#pragma once

#include "core/Factory.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <string>

namespace tinyxml2
{
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class MemoryPool;
class StateMachine;

class AIState
{
public:
    explicit AIState(u32 stateType);
    virtual ~AIState() {}

    AIState(const AIState&) = delete;
    AIState& operator=(const AIState&) = delete;

    // Takes over the settings of `master`, a state of the same class (the name, machine and
    // owner are set by the caller).
    virtual void CopyFrom(const AIState* master) = 0;
    // One setting element of the state; "StateName" never reaches it.
    virtual void ParseXMLElement(const std::string& tag, const std::string& text,
                                 const tinyxml2::XMLElement* element) = 0;
    // Looks up what the state works on (targets, nodes); run again by Reset.
    virtual void Init() = 0;
    // The machine made this state current.
    virtual void OnEnter();
    // Once per step while this is the machine's current (or global) state.
    virtual void UpdateState() = 0;
    // The machine leaves this state.
    virtual void OnExit();
    // Init again.
    virtual void Reset();
    // The change-masked record of the state against the archetype machine's state of the
    // same name (`master`, null when it has none): the base records its active flag.
    virtual void SaveState(MemoryPool* pool, const AIState* master, bool delta);
    virtual void LoadState(MemoryPool* pool, const AIState* master);
    template <class Record> void RecordFields(Record& record, const AIState* m);

    // Reads `first` and each following sibling: "StateName" names the state, every other
    // element goes to ParseXMLElement. A null element is logged.
    void Load(const tinyxml2::XMLElement* first);

    u32 GetStateType() const { return mStateType; }

    // "Unnamed State" until XML or a copy names it.
    std::string mName;
    // The owning machine (not owned).
    StateMachine* mMachine;
    // The object whose AI component holds the machine.
    GameObjectHandle mOwner;
    // A working flag of the state's own (the patrol and pursuit states use it).
    bool mActive;
    // The value of the concrete class in the game's AI state types.
    u32 mStateType;
};

// AI states keep their type id in mStateType.
template <> struct FactoryTypeOf<AIState>
{
    static int Get(const AIState& state) { return static_cast<int>(state.mStateType); }
};
} // namespace nox
