// The boss: it takes no harm from touches or weapons, only from an explosive object
// (GAME_GOT_CAN_EXPLODE) that the player is rewinding with the stream gun (its
// TimeRewindComponent in ghost mode) running into it. Each such hit costs one point of the
// health its GamePlayDataComponent keeps (nothing while the boss still blinks from the last
// point it lost), sets off a time explosion at the explosive and removes it, and is logged
// ("HP: " and the health left). Every contact with an explosive logs its ghost flag ("is
// rewinding flag : " 0 or 1). The health drives three phases:
//   0  as the archetype sets it up: "Phase0 SM" runs, seeking is kept off;
//   1  once the health drops below HealthPhase1: "Phase1 SM" and seeking;
//   2  once it drops below 5: "Phase2 SM" and "Phase3 SM" (restarted) together, arriving,
//      passing through things (Ethereal), a "KillOnTouchBall.xml" released where it stands
//      and the level's "KillPlane" removed.
// Once the health is gone the stream gun can no longer take the boss. Phases advance only
// while time runs forward; the rewind record restores the phase of a moment together with
// the health. The O key takes one point of health off (unless the boss blinks), for testing,
// in both builds.
//
// The boss is meant to carry a GamePlayDataComponent, an AIComponent with the four machines,
// a body with a seek and an arrive steering generator, and a collider. Without its health
// or its AI nothing happens; a missing machine, generator or collider only skips its own
// switch.
//
// Settings: "HealthPhase1" (an unsigned integer); other tags are ignored silently. Record: a
// u8 mask, then 0x1 HealthPhase1 (u32), 0x2 the phase (s32).
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

class BossComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_BOSS;
    // The key that costs the boss one point of health (Win32 'O').
    static constexpr int kDamageKey = 79;

    BossComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const BossComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // HealthPhase1.
    void CopyFrom(const nox::Component* source) override;
    // A boss typed as an enemy bullet hums "Laser.xml" as bullets do.
    void Init() override;
    // The test key, then the phase switches.
    void Update() override;
    void OnDestroy() override;
    // A rewinding explosive hurts the boss (see above); any explosive logs its ghost flag.
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    s32 mPhase;
    u32 mHealthPhase1;
    // Phase 1 ends below this; no setting changes it.
    u32 mHealthPhase2;

private:
    // Into phase 1, or phase 2.
    void EnterPhaseOne();
    void EnterPhaseTwo();
};
