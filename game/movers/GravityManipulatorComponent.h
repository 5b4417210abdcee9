// Sits on an effect object (the gravity manipulator a detonator spawns): while it exists
// the hero's gravity is GravityFactor times what it was when the manipulator was made, and
// the hero is pinned horizontally, so it only rises or sinks. Making it also allows the
// player's rewind in the level. Nothing restores the hero's gravity when it goes: the
// scaled gravity lasts until something sets the generator again (the hero releases the
// pin itself after the manipulator is gone).
//
// Settings: "GravityFactor". No record. Its trigger-region handler does nothing.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include <glm/vec3.hpp>

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class GravityManipulatorComponent : public nox::MessageHandlingComponent<GravityManipulatorComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_GRAVMANIP;

    GravityManipulatorComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Takes the hero's gravity (a hero without a gravity generator leaves it zero) and
    // allows the rewind, hero or not.
    void Init() override;
    // Scales the hero's gravity and pins it in x and z.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);

    float mGravityFactor;
    glm::vec3 mBaseGravity;
};
