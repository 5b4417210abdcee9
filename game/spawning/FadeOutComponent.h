// Fades its object's colour towards a target colour and its alpha to zero, and optionally
// dims its light, after an optional delay. It never destroys its object: a LifeTimeComponent
// on the same object usually does that.
//
// Settings: "FadeOutTime" and "FadeDelay" (seconds), "FadeColor" and "FadeLight" (integers,
// non-zero for true), "TargetColor" (r g b a, 0 to 255; all zero: keep the starting
// colour). Other tags are ignored; nothing is written back.
//
// Record: a u8 mask, then 0x1 the time faded (float), 0x2 TargetColor (four floats),
// 0x4 the time waited (float), so a rewound object un-fades.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include <glm/vec4.hpp>

class FadeOutComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_FADEOUT;

    FadeOutComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const FadeOutComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Takes the starting colours of the graphics and light components and restarts both
    // timers.
    void Init() override;
    // One step of the wait, then of the fade. A fade of no duration is complete at once.
    void Update() override;
    // Writes nothing; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    float mFadeOutTime;
    float mFadeTime;
    float mFadeDelay;
    float mDelayTime;
    bool mFadeLight;
    bool mFadeColor;
    // Colours as r, g, b, a numbers from 0 to 255.
    glm::vec4 mLightColor;
    glm::vec4 mStartColor;
    glm::vec4 mTargetColor;
};
