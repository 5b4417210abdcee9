// Makes its object a pick-up: when its trigger region fires, whatever hangs on the object
// is destroyed and the object is replaced by a dissolving copy (SpawnChasingCopy) that
// rolls after the agent that touched it with a constant pull of 100.
//
// The pick-up also holds a delayed grant of the rewind: once collected (mCollected, which
// only CopyFrom carries over; nothing in the game sets it, so levels grant the rewind with
// detonators) it counts GiveAbilityDelay down and then allows the rewind in every step.
//
// Settings: "GiveAbilityDelay" (seconds). Record: a u8 mask, then 0x1 the countdown (float).
#pragma once

#include "game/GameEnums.h"
#include "objects/GameObjectHandle.h"
#include "objects/MessageHandlingComponent.h"

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class CollectComponent : public nox::MessageHandlingComponent<CollectComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_COLLECT;

    CollectComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const CollectComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // The countdown starts at GiveAbilityDelay.
    void Init() override;
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Picked up by the message's agent (found by name; none: the copy chases nothing).
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);
    // The object's chasing copy; the object is destroyed in any case.
    nox::GameObjectHandle SpawnChasingCopy(const nox::GameObjectHandle& object);

    bool mCollected;
    float mGiveAbilityDelay;
    float mAbilityTimer;
};
