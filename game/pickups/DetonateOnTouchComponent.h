// Makes its object a time bomb: when its trigger region fires it spawns an explosion
// ("ExplosionDissolver.xml"), light beams ("LargeLightBeams.xml") and a gravity manipulator
// ("GravityManipulator.xml") at its place, plays "TimeExplosion1.xml", destroys what hangs
// on it and hides; GiveAbilityDelay seconds after the first message it destroys itself.
// Whenever it is destroyed it allows the player's rewind in the level.
//
// Settings: "PlaySound" (0 or 1; kept, the explosion sounds whatever it says),
// "GiveAbilityDelay" (seconds, 0 unless set). Nothing is written back and nothing recorded.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class DetonateOnTouchComponent : public nox::MessageHandlingComponent<DetonateOnTouchComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_DETONTOUCH;

    DetonateOnTouchComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // The countdown starts at GiveAbilityDelay.
    void Init() override;
    // After the detonation: counts down and destroys the object at the end.
    void Update() override;
    // Allows the rewind.
    void OnDestroy() override;
    // Writes nothing; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Explodes (again on every message).
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);

    bool mPlaySound;
    bool mDetonated;
    float mGiveAbilityDelay;
    float mAbilityTimer;
};
