// A trigger region (component type NOX_CT_TRIGGERREGION): watches named agent objects
// touching its object's collision volume and, by its type bits, fires: every named client
// object then gets a TriggerRegionMessage on each of its components.
//
// It works in three phases of every step: Update (before the physics) resets "inside";
// OnCollision, called by the physics step for each contact of the region's object, marks it
// inside when a named agent touches it; PostUpdate decides by the rules below whether to
// fire, sends the messages at once and keeps this step's state for the next. The rules read
// the states of two steps (this one and the previous), and the entered and left bits latch
// for the life of the object, so single-shot regions fire once (a rewind record restores
// the bits, so a region rewound to before its firing fires again).
#pragma once

#include "core/EngineEnums.h"
#include "objects/GameObjectCollection.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <map>
#include <string>

namespace nox
{
class TriggerRegionMessage;

class TriggerRegionComponent : public MessageHandlingComponent<TriggerRegionComponent>
{
public:
    static constexpr int kComponentType = NOX_CT_TRIGGERREGION;

    // Values of mCurrent and mPrevious.
    static constexpr u8 kInside = 1;
    static constexpr u8 kOutside = 2;
    // Bits of mFlags.
    static constexpr u8 kEntered = 0x01;     // latched
    static constexpr u8 kLeft = 0x02;        // latched
    static constexpr u8 kFire = 0x04;        // this step only
    static constexpr u8 kActive = 0x08;      // contacts count
    static constexpr u8 kStrictAgents = 0x10; // every agent must be inside for a message

    using NameTable = std::map<u32, std::string>;

    // Outside, Active, no type, no names.
    TriggerRegionComponent();

    // u8 mask: 0x1 current, 0x2 previous, 0x4 flags. Names, types and groups are not
    // recorded.
    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    void LoadState(MemoryPool* pool, const Component* master) override;
    template <class Record> void RecordFields(Record& record, const TriggerRegionComponent* m);
    // RegionType, RegionTypeInt, RegionName, TriggerAgentName, TriggerAgentType,
    // TriggerClientName, TriggerClientType, Active, StrictAgents. RegionType adds its bit;
    // on a copy, though, the first settings element's RegionType elements make up the type
    // in place of the one copied: a level writes every bit of a type it changed, so a bit
    // the object cleared must not come back from its archetype.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Later settings add to the type again.
    void OnLoaded() override;
    void CopyFrom(const Component* source) override;
    // Finds the clients (and, for an always-outside region, the agents) by name and names
    // the region after its object ("Trigger<n>" for an unnamed object).
    void Init() override;
    // Clears fire and marks the region outside.
    void Update() override;
    // Fires by the rules and sends the messages.
    void PostUpdate() override;
    // A contact: inside when `other` is a named agent (never for an always-outside region,
    // nor while inactive).
    void OnCollision(GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // The message a region receives as a client of another region: ignored.
    void OnTriggerRegionMessage(TriggerRegionMessage* message);

    // Adds the name under its hash; a name of that hash already there stays.
    static void AddName(NameTable& table, const std::string& name);
    // Removes the entry of that hash.
    static void RemoveName(NameTable& table, u32 hash);
    bool IsActive() const { return (mFlags & kActive) != 0; }
    bool IsStrictAgents() const { return (mFlags & kStrictAgents) != 0; }
    const std::string& GetRegionName() const { return mRegionName; }

    u8 mCurrent;
    u8 mPrevious;
    u8 mFlags;
    // The name messages carry: the owner's after Init.
    std::string mRegionName;
    u32 mRegionNameHash;
    // Bits of NOX_TRIGGER_REGION_TYPES.
    u8 mTriggerRegionType;
    NameTable mAgentNames;
    // Stored and copied; no decision reads them.
    u32 mAgentTypeBits;
    NameTable mClientNames;
    u32 mClientTypeBits;
    // Agents that touched the region; kept across steps by regions with a leave or an
    // outside bit, so a leave message can name one.
    GameObjectGroup mAgentsInside;
    // The client objects found by name.
    GameObjectGroup mClients;

private:
    // The type copied from the archetype, which the next settings element replaces.
    bool mReplaceRegionType = false;
    // The rules: sets fire (and the latched bits); sends the leave notice.
    void Decide();
    // Every live object bearing one of the names joins the group.
    static void AddNamedObjects(const NameTable& names, GameObjectGroup& group);
    // Every live client receives `message` with its own name and type bits filled in.
    void SendToClients(TriggerRegionMessage& message);
    // StrictAgents: the first object of every agent name is inside.
    bool AllAgentsInside() const;
    bool HasType(u32 bit) const { return (mTriggerRegionType & bit) != 0; }
    void SetFlag(u8 bit, bool on) { mFlags = static_cast<u8>(on ? (mFlags | bit) : (mFlags & ~bit)); }
};
} // namespace nox
