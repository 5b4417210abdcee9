// Dissolves a dead copy: every step its graphics component's dissolve factor drops by a
// random amount between the two rates, and once it would fall below zero the object is
// destroyed. The drop is per step, not per second: at 60 steps a second a rate of 0.02
// takes an object from whole to gone in about 50 steps.
//
// Settings: "MinDissolveRate", "MaxDissolveRate" (both 0 unless the archetype sets them);
// other tags are ignored and nothing is written back. No rewind record of its own: the
// dissolve factor is recorded with the graphics component.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class DeathDissolveComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_DEATHDISSOLVE;

    DeathDissolveComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // One dissolve step (one random draw); nothing without a graphics component.
    void Update() override;
    // Writes nothing; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    float mMinDissolveRate;
    float mMaxDissolveRate;
};
