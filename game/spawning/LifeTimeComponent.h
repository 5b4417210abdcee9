// Destroys its object once its life time has run out: effects, debris, enemy shots and
// spawned objects that must not outlive their moment. The activator can start a paused
// timer ("TurnOnLifeTime").
//
// Settings: "LifeTime" (seconds left; 0 or less: the timer does not run), "Active" (an
// integer, non-zero: the timer counts down; read only, never written). Any other tag is
// logged at level 2.
//
// Record: a u8 mask, then 0x1 LifeTime (float), 0x2 Active (u8), each when it differs from
// the archetype's, so a rewound object regains the life it had.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class LifeTimeComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_LIFETIME;

    LifeTimeComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const LifeTimeComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Counts the life down by one step while it runs and destroys the object when it ends.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    bool GetActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }

    // Seconds left.
    float mLifeTime;
    bool mActive;
};
