// An object's health and the damage it deals. An enemy (GAME_GOT_ENEMY) that touches the
// player (GAME_GOT_PLAYER) bursts a small explosion between them and takes its Damage off
// the player's Health. A hit that leaves health above zero makes the victim blink (its
// visibility toggled every 0.05 s) and ignore further hits for 1.5 s, after which it is
// visible again; health at or below zero destroys it (for the hero that is death, which
// the gameplay state notices). An enemy bullet (GAME_GOT_ENEMYBULLET) hums "Laser.xml"
// from Init on and bursts into a time explosion where it hits a solid object: once as it
// enters it, not again while it passes through (a shot that ends up inside the ground would
// otherwise burst every step until its life time is out); an object typed
// GAME_GOT_DESTROY_ON_COLLISION is destroyed on its first other collision.
//
// Settings: "Health" and "Damage" (floats); other elements are ignored silently.
// Record: a u8 mask, then 0x1 Health, 0x2 Damage, 0x4 the blinking time left (floats),
// 0x8 the blinking flag (1 byte), each when it differs from the archetype's. The time to
// the next toggle and the solids a bullet is passing through are not recorded.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "platform/Types.h"

#include <vector>

class GamePlayDataComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_GAMEPLAYDATA;
    // How long a hit that does not kill protects its victim, and its blink period.
    static constexpr float kHitTime = 1.5f;
    static constexpr float kBlinkTime = 0.05f;

    GamePlayDataComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const GamePlayDataComponent* m);
    // The settings in the order they are written.
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // All five fields.
    void CopyFrom(const nox::Component* source) override;
    // An enemy bullet starts its hum.
    void Init() override;
    // Counts the blinking down while hit; a bullet starts a new step's list of solids.
    void Update() override;
    void OnDestroy() override;
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Takes `amount` off the health unless still blinking from a hit (then the hit costs
    // nothing): above zero the blinking starts, otherwise the owner is destroyed (once).
    void TakeDamage(float amount);

    // Fields in their documented order.
    float mHealth;
    float mDamage;
    bool mHit;
    // Seconds of blinking left.
    float mHitTimer;
    // Seconds to the next toggle of visibility.
    float mBlinkTimer;

private:
    // The solid objects (IDs) a bullet touched in the last step and in this one: it bursts
    // only on one it did not touch in the last step.
    std::vector<u32> mSolidsBefore;
    std::vector<u32> mSolidsNow;
};
