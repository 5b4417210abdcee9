/*
 * Keeps an object's state machines in a map keyed by name hash and passes the component's life
 * cycle on to them. Machines enter the map by XML or by copying another component, and both ways
 * take them from the AI manager and set their owner before filling them. Init and Update then walk
 * the map in ascending hash order. Saving writes hash and record pairs in that order, and loading
 * finds each machine again by its hash, so the order need not match.
 */
#include "ai/AIComponent.h"

#include "ai/AIManager.h"
#include "ai/StateMachine.h"
#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "core/System.h"
#include "objects/GameObject.h"

#include <tinyxml2.h>

#include <algorithm>

namespace nox
{
AIComponent::AIComponent() : Component(NOX_CT_AI), mEnabled(true)
{
}

AIComponent::~AIComponent()
{
    DeleteStateMachines();
}

// The manager is looked up only when there are machines, because TheAIManager asserts when there
// is none; an empty component can thus be destroyed without it. The map is emptied in either case,
// so no pointer to a returned machine stays behind.
void AIComponent::DeleteStateMachines()
{
    AIManager* manager = mStateMachineContainer.empty() ? nullptr : TheAIManager();
    if (manager)
        for (auto& entry : mStateMachineContainer)
            manager->DeleteStateMachine(entry.second);
    mStateMachineContainer.clear();
}

GameObjectHandle AIComponent::OwnerHandle() const
{
    return mOwner ? GameObjectHandle(mOwner->GetID(), mOwner) : GameObjectHandle();
}

void AIComponent::ParseXMLElement(const std::string& name, const std::string&, const tinyxml2::XMLElement* element)
{
    if (name != "StateMachine" || !element)
    {
        NOX_LOG(2) << "Incorrect data for AI Component: " << name << std::endl;
        return;
    }
    std::string machineName;
    if (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute())
        machineName = attribute->Value();
    else
        NOX_LOG(2) << "AIComponent::ParseXMLElement | Missing name for SM" << std::endl;

    // A missing name is logged but does not stop the load: the machine is then filed under the
    // hash of the empty string, and a second nameless element loads into the same one.
    const u32 hash = HashString(machineName);
    StateMachine* machine = FindStateMachine(hash);
    if (!machine)
    {
        // Checked only for a new name, so a full component can still load more settings into a
        // machine it already has.
        if (mStateMachineContainer.size() >= kMaxStateMachines)
        {
            NOX_LOG(2) << "AIComponent::ParseXMLElement | More than " << kMaxStateMachines
                       << " state machines; skipped " << machineName << std::endl;
            return;
        }
        AIManager* manager = TheAIManager();
        machine = manager ? manager->MakeStateMachine() : nullptr;
        if (!machine)
            return;
        mStateMachineContainer.emplace(hash, machine);
    }
    // Before the states are read: they take their owner from the machine.
    machine->mOwner = OwnerHandle();
    machine->mName = machineName;
    if (const tinyxml2::XMLElement* first = element->FirstChildElement())
        machine->Load(first);
}

// The old machines go first, so the component ends up empty if no manager exists. A source of
// another type, or the component itself, is turned away before that and leaves the machines alone.
void AIComponent::CopyFrom(const Component* source)
{
    const auto* master = dynamic_cast<const AIComponent*>(source);
    NOX_ASSERT(master);
    if (!master || master == this)
        return;
    DeleteStateMachines();
    AIManager* manager = TheAIManager();
    if (!manager)
        return;
    for (const auto& entry : master->mStateMachineContainer)
    {
        StateMachine* machine = manager->MakeStateMachine();
        if (!machine)
            continue;
        machine->mOwner = OwnerHandle();
        machine->CopyFrom(*entry.second);
        mStateMachineContainer.emplace(HashString(entry.second->mName), machine);
    }
}

void AIComponent::Init()
{
    for (auto& entry : mStateMachineContainer)
        entry.second->Init();
}

void AIComponent::Update()
{
    if (!mEnabled)
        return;
    for (auto& entry : mStateMachineContainer)
        entry.second->Update();
}

void AIComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    const auto* archetype = static_cast<const AIComponent*>(master);
    NOX_ASSERT(mStateMachineContainer.size() < 256);
    // The count goes out before the records and must equal their number, or the reader would take
    // later data for a machine. It is capped, and the loop stops at the same cap: with a cap of 2
    // and three machines, two records are written and the third pass breaks.
    const u8 count = static_cast<u8>(std::min<std::size_t>(mStateMachineContainer.size(), kMaxStateMachines));
    pool->Write(count);
    u8 written = 0;
    for (auto& entry : mStateMachineContainer)
    {
        if (written++ == count)
            break;
        pool->Write(entry.first);
        const StateMachine* masterMachine = archetype ? archetype->FindStateMachine(entry.first) : nullptr;
        entry.second->SaveState(pool, masterMachine, delta);
    }
}

void AIComponent::LoadState(MemoryPool* pool, const Component* master)
{
    const auto* archetype = static_cast<const AIComponent*>(master);
    u8 count = 0;
    pool->Read(count);
    for (u8 i = 0; i < count; ++i)
    {
        u32 hash = 0;
        pool->Read(hash);
        const StateMachine* masterMachine = archetype ? archetype->FindStateMachine(hash) : nullptr;
        // The hash is followed by a record with no length in front, so the only way past it is to
        // have a machine read it. When that fails, the position of the next record is unknown and
        // the whole reading ends.
        if (StateMachine* machine = FindStateMachine(hash))
        {
            if (!machine->LoadState(pool, masterMachine))
                return;
            continue;
        }
        // Machines come from the archetype, so its copy tells how to read the record.
        AIManager* manager = masterMachine ? TheAIManager() : nullptr;
        StateMachine* scratch = manager ? manager->MakeStateMachine() : nullptr;
        if (!scratch)
        {
            NOX_LOG(2) << "AIComponent::LoadState | No state machine with hashcode " << hash
                       << " to read its record into; the rest of the record is skipped" << std::endl;
            return;
        }
        scratch->CopyFrom(*masterMachine);
        const bool readable = scratch->LoadState(pool, masterMachine);
        // Returned before the result is tested, so the scratch machine goes back to the pool on
        // both paths.
        manager->DeleteStateMachine(scratch);
        if (!readable)
            return;
    }
}

bool AIComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, GameObject* master)
{
    // Compares identity, not content: true only when this very component is the one the master
    // object holds.
    return master && master->FindComponentByType(NOX_CT_AI) == this;
}

StateMachine* AIComponent::GetStateMachine(const std::string& name) const
{
    for (const auto& entry : mStateMachineContainer)
        if (entry.second->mName == name)
            return entry.second;
    return nullptr;
}

StateMachine* AIComponent::FindStateMachine(u32 hash) const
{
    auto found = mStateMachineContainer.find(hash);
    return found == mStateMachineContainer.end() ? nullptr : found->second;
}
} // namespace nox
