/*
 * Supplies the shared part of an AI state: reading its XML, default hooks and the record of its
 * active flag. Load keeps the name for itself and passes the other elements to the derived class.
 */
#include "ai/AIState.h"

#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"

#include <tinyxml2.h>

namespace nox
{
AIState::AIState(u32 stateType) : mName("Unnamed State"), mMachine(nullptr), mActive(true), mStateType(stateType)
{
}

void AIState::OnEnter()
{
}

void AIState::OnExit()
{
}

void AIState::Reset()
{
    Init();
}

// One field list serves both saving and loading, so the two can't drift apart. It is not virtual:
// a derived state with fields of its own has to override SaveState and LoadState.
template <class Record> void AIState::RecordFields(Record& record, const AIState* m)
{
    record.Field(mActive, m ? &m->mActive : nullptr);
}

// State records are u32-masked whatever their field count, like the machines'.
void AIState::SaveState(MemoryPool* pool, const AIState* master, bool delta)
{
    if (!master)
        NOX_LOG(2) << "Master object does not have such a state" << std::endl;
    SaveRecord<u32>(*this, *pool, master, delta);
}

void AIState::LoadState(MemoryPool* pool, const AIState* master)
{
    LoadRecord<u32>(*this, *pool, master);
}

void AIState::Load(const tinyxml2::XMLElement* first)
{
    if (!first)
    {
        NOX_LOG(2) << "AIState::Load | Trying to load invalid element" << std::endl;
        return;
    }
    for (const tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
    {
        // GetText gives null for an element without leading text, hence the empty string. If
        // StateName occurs twice, the later one wins.
        const char* text = element->GetText();
        const std::string tag = element->Name();
        if (tag == "StateName")
            mName = text ? text : "";
        else
            ParseXMLElement(tag, text ? text : "", element);
    }
}
} // namespace nox
