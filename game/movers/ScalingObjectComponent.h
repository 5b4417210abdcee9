// Grows or shrinks its object by a fixed amount per step for a limited life, optionally
// fading its alpha with the life left, and destroys it at the end (short-lived effects).
// The growth is per step, not per second.
//
// Settings: "LifeTime" (seconds; sets the life and what is left of it), "KillOnEnd" (0 or
// 1, default 1), "ScaleRate" (added to the scale each step, default 1 1 1), "ScaleAlpha"
// (0 or 1; read only). Written: "KillOnEnd", "ScaleRate", then "LifeTime" with the life
// left. Without a life a KillOnEnd object goes in its first step.
//
// Record: a u8 mask, then 0x1 the life left (float).
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include <glm/vec3.hpp>

class ScalingObjectComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_SCALINGOBJECT;

    ScalingObjectComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const ScalingObjectComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    float GetRemainingLife() const { return mRemainingLife; }
    // The whole life and what is left of it.
    void SetLifeTime(float seconds);

    float mRemainingLife;
    float mLifeTime;
    bool mKillOnEnd;
    glm::vec3 mScaleRate;
    bool mScaleAlpha;
};
