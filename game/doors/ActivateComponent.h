// A switch: every trigger-region message throws each configured switch of its own object
// once, so two messages in a row restore what one changed. The switches, in the order they
// are thrown:
//   ToggleGravity         the body's gravity on or off
//   ToggleFreezePosition  the body's three position freezes inverted
//   ToggleLightOnEnter    the light on or off and the object shown or hidden, when the
//   ToggleLightOnLeave    region reports an entry (MULTI_ENTER) or a leave (MULTI_LEAVE)
//   TurnOnLifeTime        the life time starts counting
//   TurnOnTrigger         the object's trigger region on (then TurnOffTrigger: off)
//   Sound                 a sound descriptor played at the object
//   ToggleRotating        rotation on or off
//   ToggleRandomResize    size pulsing on or off
//   ToggleShatter         the shattered memory starts
//   ToggleOsc             the oscillation on or off
//   ToggleSpawner         the spawner on or off
// A switch whose component the object lacks does nothing; the others still run. The
// switched components record themselves, so the activator keeps no record.
//
// Settings: the first seven as integers (non-zero for true), the rest as 0 or 1, "Sound"
// as one word, all written in the order above but with TurnOnLifeTime before
// ToggleFreezePosition. An unknown tag is logged at level 2.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include <string>

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class ActivateComponent : public nox::MessageHandlingComponent<ActivateComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_ACTIVATE;

    ActivateComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Throws every configured switch once.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);

    bool GetToggleGravity() const { return mToggleGravity; }
    const std::string& GetSound() const { return mSound; }

    bool mToggleGravity;
    bool mToggleLightOnEnter;
    bool mToggleLightOnLeave;
    bool mTurnOnLifeTime;
    bool mToggleFreezePosition;
    bool mTurnOnTrigger;
    bool mTurnOffTrigger;
    std::string mSound;
    bool mToggleRotating;
    bool mToggleRandomResize;
    bool mToggleShatter;
    bool mToggleOsc;
    bool mToggleSpawner;
};
