// A rewind bullet (component type GAME_CT_TIMEREWINDBULLET): a short-lived projectile that
// puts a rewindable object it hits into ghost mode.
//
// It lives 0.5 s (30 steps of 1/60 s) and goes without a trace when it touches nothing;
// its first contact spawns "Explosion.xml" at the bullet and destroys it, and ghosts the
// other object when that one is typed GAME_GOT_CAN_REWIND and has a TimeRewindComponent.
// Each bullet takes a random colour at Init.
//
// Record: a u32 mask; bit 0x1: the life left (float seconds). No XML settings.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class TimeRewindBulletComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_TIMEREWINDBULLET;
    static constexpr float kLife = 0.5f;

    TimeRewindBulletComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const TimeRewindBulletComponent* m);
    // No settings: every element is ignored.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Copies nothing.
    void CopyFrom(const nox::Component* source) override;
    // Full life and a random colour (red, green and blue from the third, second and first
    // draw of the random generator).
    void Init() override;
    // The life runs down by the fixed step; at 0 the bullet is destroyed.
    void Update() override;
    // Ghosts a rewindable other object, explodes and destroys the bullet; `other` may be null.
    void OnCollision(nox::GameObjectHandle* other) override;
    // Writes nothing; keeps the empty element only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Seconds left.
    float mLife;
};
