// The AI of an object (component type NOX_CT_AI): any number of named state machines,
// built from the archetype's XML, copied into every instance and updated once per step in
// the object update pass, before the physics step, so the steering its states aim acts in
// the same step.
//
// The component owns its machines (from the AI manager's pool) and gives them back when it
// is destroyed. Machines always come from the archetype: a level adds none, and the rewind
// records only their state, by name hash.
#pragma once

#include "core/EngineEnums.h"
#include "core/FileLimits.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <cstddef>
#include <map>
#include <string>

namespace nox
{
class StateMachine;

class AIComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_AI;
    // A record counts the machines in one byte.
    static constexpr std::size_t kMaxStateMachines = limits::kMaxStateMachines;

    AIComponent();
    // Every machine goes back to the AI manager.
    ~AIComponent() override;

    // One "StateMachine" element: its first attribute names the machine, its children are
    // the machine's settings. A machine of that name already here is loaded further.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Replaces the machines by copies of the source's.
    void CopyFrom(const Component* source) override;
    // Every machine's Init: states reset, current states entered.
    void Init() override;
    // Every machine's Update while enabled.
    void Update() override;
    // A u8 machine count, then per machine its name hash and its record against the
    // archetype's machine of that hash. The enabled flag is not recorded.
    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    // A machine this object lacks has its record read into a scratch copy of the
    // archetype's; a record that can't be read ends the reading, logged.
    void LoadState(MemoryPool* pool, const Component* master) override;
    // Writes no settings (machines come from the archetype file); keeps the element only
    // for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // The first machine (in table order) with that name, or null. Compares strings: for
    // gameplay code that switches machines on and off, not for every step.
    StateMachine* GetStateMachine(const std::string& name) const;
    // The machine under that name hash, or null.
    StateMachine* FindStateMachine(u32 hash) const;

    // While false, Update does nothing (ghost mode clears it); no setting sets it.
    bool mEnabled;
    // Owned, keyed by the hash of the machine names.
    std::map<u32, StateMachine*> mStateMachineContainer;

private:
    void DeleteStateMachines();
    GameObjectHandle OwnerHandle() const;
};
} // namespace nox
