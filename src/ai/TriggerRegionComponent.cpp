/*
 * Turns contacts between the region's object and named agents into messages to named client
 * objects. Settings or CopyFrom fill the name tables and type bits, and Init looks up the objects
 * behind the names. In each step Update sets the region to outside, OnCollision may set it to
 * inside, and PostUpdate has Decide compare this step with the last and leave its verdict in
 * kFire. PostUpdate then sends the messages and stores the state for the next step, so the three
 * calls must keep that order.
 */
#include "ai/TriggerRegionComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <tinyxml2.h>

#include <vector>

namespace nox
{
namespace
{
// Unnamed regions are named "Trigger<n>", n counting up over the whole run.
u32 sUnnamedRegions = 0;

s32 EnumValue(const std::string& text)
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    return names ? names->GetValue(FirstWord(text)) : 0;
}

// The live members, copied: a client's handler may change what the groups hold.
std::vector<GameObjectHandle> ValidHandles(const GameObjectGroup& group)
{
    std::vector<GameObjectHandle> handles;
    handles.reserve(group.Size());
    for (const auto& entry : group.mHandles)
        if (entry.second.IsValid())
            handles.push_back(entry.second);
    return handles;
}

// 1 sets, any other integer (or none) clears.
bool ReadSwitch(const std::string& text)
{
    int value = 0;
    return ParseXMLText(text, value) && value == 1;
}
} // namespace

// Both states start outside, so the outside rules can already apply in the first step, and a
// contact in that step counts as an enter.
TriggerRegionComponent::TriggerRegionComponent()
    : MessageHandlingComponent(NOX_CT_TRIGGERREGION), mCurrent(kOutside), mPrevious(kOutside), mFlags(kActive),
      mRegionNameHash(0), mTriggerRegionType(0), mAgentTypeBits(0), mClientTypeBits(0)
{
}

template <class Record> void TriggerRegionComponent::RecordFields(Record& record, const TriggerRegionComponent* m)
{
    record.Field(mCurrent, m ? &m->mCurrent : nullptr);
    record.Field(mPrevious, m ? &m->mPrevious : nullptr);
    record.Field(mFlags, m ? &m->mFlags : nullptr);
}

void TriggerRegionComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    // The 3 matches the three fields listed in RecordFields. A field added there needs a wider
    // mask here and in LoadState, and its place in the list fixes its bit.
    SaveRecord<RecordMask<3>>(*this, *pool, dynamic_cast<const TriggerRegionComponent*>(master), delta);
}

void TriggerRegionComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<RecordMask<3>>(*this, *pool, dynamic_cast<const TriggerRegionComponent*>(master));
}

void TriggerRegionComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                             const tinyxml2::XMLElement*)
{
    if (name == "RegionType")
    {
        const s32 triggerRegionFlag = EnumValue(text);
        NOX_ASSERT(triggerRegionFlag);
        if (!triggerRegionFlag)
            return;
        // Applies to the first RegionType read on a copy: with 0x3 copied and an element naming
        // 0x2, the result is 0x2, not 0x3. A second element naming 0x4 then makes it 0x6.
        if (mReplaceRegionType)
            mTriggerRegionType = 0;
        mReplaceRegionType = false;
        mTriggerRegionType = static_cast<u8>(mTriggerRegionType | triggerRegionFlag);
    }
    else if (name == "RegionTypeInt")
    {
        // The type bits as one decimal number.
        int value = -1;
        if (!ParseXMLText(text, value) || value < 0 || value > 255)
        {
            NOX_LOG(2) << "TriggerRegionComponent::ParseXMLElement | RegionTypeInt is not a number from 1 to 255: "
                       << text << std::endl;
            return;
        }
        mTriggerRegionType = static_cast<u8>(value);
        mReplaceRegionType = false;
        NOX_ASSERT(mTriggerRegionType);
    }
    else if (name == "RegionName")
    {
        mRegionName = FirstWord(text);
        mRegionNameHash = HashString(mRegionName);
    }
    else if (name == "TriggerAgentName")
        AddName(mAgentNames, text);
    else if (name == "TriggerAgentType")
        mAgentTypeBits |= static_cast<u32>(EnumValue(text));
    else if (name == "TriggerClientName")
        AddName(mClientNames, text);
    else if (name == "TriggerClientType")
        mClientTypeBits |= static_cast<u32>(EnumValue(text));
    else if (name == "Active")
        SetFlag(kActive, ReadSwitch(text));
    else if (name == "StrictAgents")
        SetFlag(kStrictAgents, ReadSwitch(text));
    else
        NOX_LOG(2) << "TriggerRegionComponent::ParseXMLElement | Invalid data" << std::endl;
}

void TriggerRegionComponent::OnLoaded()
{
    mReplaceRegionType = false;
}

void TriggerRegionComponent::CopyFrom(const Component* source)
{
    const auto* master = dynamic_cast<const TriggerRegionComponent*>(source);
    NOX_ASSERT(master);
    if (!master || master == this)
        return;
    mRegionName = master->mRegionName;
    mRegionNameHash = master->mRegionNameHash;
    mTriggerRegionType = master->mTriggerRegionType;
    mAgentNames = master->mAgentNames;
    mAgentTypeBits = master->mAgentTypeBits;
    mAgentsInside = master->mAgentsInside;
    mClientNames = master->mClientNames;
    mClientTypeBits = master->mClientTypeBits;
    mClients = master->mClients;
    mFlags = master->mFlags;
    mReplaceRegionType = true;
}

void TriggerRegionComponent::AddName(NameTable& table, const std::string& name)
{
    // The key has to equal the mNameHash of the object meant, because OnCollision and
    // AddNamedObjects match objects by that hash.
    table.emplace(HashString(name), name);
}

void TriggerRegionComponent::RemoveName(NameTable& table, u32 hash)
{
    table.erase(hash);
}

void TriggerRegionComponent::AddNamedObjects(const NameTable& names, GameObjectGroup& group)
{
    GameObjectManager* objects = System::Instance()->mObjectManager;
    if (!objects)
        return;
    for (const auto& name : names)
    {
        // Several objects can bear one name, and all of them join. The ID test skips those already
        // in the group, which matters because PostUpdate runs this again for the clients at each
        // firing.
        auto range = objects->mNamedObjects.equal_range(name.first);
        for (auto it = range.first; it != range.second; ++it)
        {
            GameObject* object = it->second;
            if (!object || object->GetID() == 0)
                continue;
            if (group.Find(object->GetID()).IsValid())
                continue;
            group.Add(GameObjectHandle(object->GetID(), object));
        }
    }
}

void TriggerRegionComponent::Init()
{
    // OnCollision ignores contacts for this type, so its agents are put in the group here;
    // PostUpdate sends no message while the group is empty.
    if (HasType(ALWAYS_OUTSIDE))
        AddNamedObjects(mAgentNames, mAgentsInside);
    AddNamedObjects(mClientNames, mClients);
    if (!mOwner)
        return;
    // An unnamed owner is named first, so that the name and hash read below belong together. They
    // replace a RegionName from the settings.
    if (mOwner->GetName().empty())
        mOwner->SetName("Trigger" + std::to_string(sUnnamedRegions++));
    mRegionName = mOwner->GetName();
    mRegionNameHash = mOwner->mNameHash;
}

void TriggerRegionComponent::Update()
{
    SetFlag(kFire, false);
    mCurrent = kOutside;
}

void TriggerRegionComponent::OnCollision(GameObjectHandle* other)
{
    if (!IsActive() || !other || !other->IsValid() || HasType(ALWAYS_OUTSIDE))
        return;
    GameObject* agent = other->mObject;
    if (mAgentNames.find(agent->mNameHash) == mAgentNames.end())
        return;
    mAgentsInside.Add(*other);
    mCurrent = kInside;
}

void TriggerRegionComponent::Decide()
{
    // An enter is outside in the last step and inside in this one; a leave is the reverse. With
    // the steps outside, inside, inside, SINGLE_ENTER fires in the second and SINGLE_INSIDE in the
    // third. With SINGLE_ENTER and SINGLE_LEAVE both set, the enter rule latches kEntered, which
    // the leave rule needs before it can fire.
    const bool in = mCurrent == kInside;
    const bool wasIn = mPrevious == kInside;
    const bool out = mCurrent == kOutside;
    const bool wasOut = mPrevious == kOutside;
    const bool entered = (mFlags & kEntered) != 0;
    const bool left = (mFlags & kLeft) != 0;

    // The first rule whose type bit is set and whose condition holds applies; the
    // single-leave rule ends the chain as soon as its bit is set and left is clear.
    if (HasType(SINGLE_INSIDE) && !entered && in && wasIn)
        mFlags |= kEntered | kFire;
    else if (HasType(SINGLE_OUTSIDE) && !left && out && wasOut)
        mFlags |= kLeft | kFire;
    else if (HasType(ALWAYS_INSIDE) && in && wasIn)
        mFlags |= kFire;
    else if (HasType(ALWAYS_OUTSIDE) && out && wasOut)
        mFlags |= kFire;
    else if (HasType(SINGLE_ENTER) && !entered && in && wasOut)
        mFlags |= kEntered | kFire;
    else if (HasType(SINGLE_LEAVE) && !left)
    {
        // The enter is noted without firing, so that a leave is reported only by a region that was
        // entered before.
        if (!entered && in && wasOut)
            mFlags |= kEntered;
        else if (entered && out && wasIn)
        {
            mFlags |= kLeft | kFire;
            mClients.Purge();
            // This notice names neither agent nor client, so one object serves every client. It
            // goes to the clients already in the group; PostUpdate looks the names up again
            // afterwards for its own message.
            TriggerRegionMessage notice(mRegionName, mTriggerRegionType, mRegionNameHash, "NULL", 0, "NULL", 0);
            for (const GameObjectHandle& client : ValidHandles(mClients))
                client.mObject->SendMessage(notice);
        }
    }
    else if (HasType(MULTI_ENTER) && in && wasOut)
        mFlags |= kEntered | kFire;
    else if (HasType(MULTI_LEAVE) && out && wasIn)
        mFlags |= kFire;
}

bool TriggerRegionComponent::AllAgentsInside() const
{
    GameObjectManager* objects = System::Instance()->mObjectManager;
    if (!objects)
        return false;
    // Inside here means being in the group, which a leave region keeps over several steps. A name
    // without an object gives false; an empty name table gives true.
    for (const auto& name : mAgentNames)
    {
        const GameObjectHandle agent = objects->FindObjectByNameHash(name.first);
        if (!agent.mObject || !mAgentsInside.Find(agent.mObject->GetID()).IsValid())
            return false;
    }
    return true;
}

void TriggerRegionComponent::PostUpdate()
{
    Decide();
    const bool fire = (mFlags & kFire) != 0;
    if (fire)
        AddNamedObjects(mClientNames, mClients);

    // The first agent's object is used below without a test of its own, so dead handles have to be
    // gone by then.
    mAgentsInside.Purge();
    mClients.Purge();
    if (!mAgentsInside.mHandles.empty() && (!IsStrictAgents() || AllAgentsInside()) && fire)
    {
        // One message per client, naming the first agent even when several are inside.
        const GameObject* agent = mAgentsInside.mHandles.begin()->second.mObject;
        auto agentName = mAgentNames.find(agent->mNameHash);
        for (const GameObjectHandle& client : ValidHandles(mClients))
        {
            TriggerRegionMessage message(mRegionName, mTriggerRegionType, mRegionNameHash,
                                         agentName != mAgentNames.end() ? agentName->second : "NULL",
                                         agent->GetTypeMask(), client.mObject->GetName(),
                                         client.mObject->GetTypeMask());
            client.mObject->SendMessage(message);
        }
    }

    const bool leaveType = HasType(SINGLE_LEAVE) || HasType(MULTI_LEAVE);
    // Done after the messages, which read the group. A region with a leave bit keeps its agents
    // until it fires with kLeft set. One with no leave or outside bit starts each step empty, so
    // under StrictAgents all its agents must touch it within the same step.
    if (leaveType ? fire && (mFlags & kLeft) : !HasType(ALWAYS_OUTSIDE) && !HasType(SINGLE_OUTSIDE))
        mAgentsInside.Clear();

    // Must follow Decide: set earlier, both states would be equal and no enter or leave would be
    // seen.
    mPrevious = mCurrent;
}

void TriggerRegionComponent::OnTriggerRegionMessage(TriggerRegionMessage*)
{
}

bool TriggerRegionComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                     GameObject* master)
{
    const auto* archetype = master ? master->FindComponent<TriggerRegionComponent>() : nullptr;
    if (!archetype)
        return false;
    const bool own = archetype == this;

    StringToEnum* names = System::Instance()->mStringToEnum;
    // All set bits are written as soon as the type differs, because the first RegionType read on a
    // copy discards the copied type. Type 0x5 gives two elements, one for 0x1 and one for 0x4.
    if ((own || archetype->mTriggerRegionType != mTriggerRegionType) && names)
        for (u32 bit = 1; bit <= 0x80; bit <<= 1)
            if (mTriggerRegionType & bit)
                AppendXMLTextElement(element, document, "RegionType",
                                     names->GetString("NOX_TRIGGER_REGION_TYPES", static_cast<s32>(bit)));
    // Written even when the archetype has the same names: AddName keeps an entry already there, so
    // reading them back adds nothing twice.
    for (const auto& name : mAgentNames)
        AppendXMLTextElement(element, document, "TriggerAgentName", name.second);
    for (const auto& name : mClientNames)
        AppendXMLTextElement(element, document, "TriggerClientName", name.second);
    if (own || archetype->mRegionName != mRegionName)
        AppendXMLTextElement(element, document, "RegionName", mRegionName);
    WriteXMLElementIfChanged<bool>(element, document, "Active", &TriggerRegionComponent::IsActive, archetype, this);
    WriteXMLElementIfChanged<bool>(element, document, "StrictAgents", &TriggerRegionComponent::IsStrictAgents,
                                   archetype, this);
    return own;
}
} // namespace nox
