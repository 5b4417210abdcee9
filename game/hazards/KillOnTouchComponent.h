// Makes its object deadly (spikes, kill planes, lasers, the boss's balls): an object of the
// chosen types that touches it is replaced by a dissolving dead copy, which keeps the
// victim's motion and, with "OnlyOutside", shows the beams. When the victim is the hero its
// disappearance is the player's death; the gameplay state starts the rewind.
//
// Settings: "KillObjectType" (an enumerator name; the last one wins, NOX_GOT_ANY takes
// every object), "ExcludeObjectType" (names, or-ed: never victims), "PlaySound" and
// "OnlyOutside" (integers, non-zero for true; read only). The two type settings are
// written by name, one element per bit, from GAME_OBJECT_TYPES or NOX_GAME_OBJECT_TYPES;
// since a killer keeps only the last type it reads, a type of several bits is written with
// a level-1 warning. No rewind record.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

class KillOnTouchComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_KILLONTOUCH;

    KillOnTouchComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Replaces a victim (see IsVictim) by SpawnDeadObject and plays the kill sound on the
    // copy.
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Type bits of the victims; NOX_GOT_ANY: every object.
    u32 mKillObjectType;
    u32 mExcludeObjectType;
    bool mPlaySound;
    bool mOnlyOutside;
};
