// The exit of a level. The first time an object typed GAME_GOT_PLAYER touches it, it tells
// the top game state that the level is complete and which level comes next ("TargetLevel"),
// and plays the winning jingle ("Win.xml"); the gameplay state answers with its fade-out,
// saves the progress and changes level. While the state is leaving the level, the exit's
// object swirls ever more strongly (its distortion scale grows every step).
//
// Its Init names the object "LevelGoal", by which the gameplay state finds the exit. The
// save manager finds the next level of a completed one by the same setting, in the level
// file's instances of "LevelGoal.xml". The goal fires once in its object's life and keeps
// no rewind state.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include <string>

class LevelGoalComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_LEVELGOAL;

    LevelGoalComponent();

    // "TargetLevel": the level file to go to; other tags are ignored without a message.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    void Init() override;
    void Update() override;
    // A player touching the armed goal completes the level (once).
    void OnCollision(nox::GameObjectHandle* other) override;
    // "TargetLevel" unless it equals the archetype's; nothing (false) when the archetype has
    // no level goal. True only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    const std::string& GetTargetLevel() const { return mTargetLevel; }

    std::string mTargetLevel;
    // Not fired yet in this object's life.
    bool mArmed;
};
