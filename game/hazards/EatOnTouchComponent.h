// Makes its object a devourer: an object of the chosen types that touches it is replaced by
// a dissolving copy (SpawnEatenCopy) with a gobble sound, and when the copy can chase
// (RollAndChaseTargetComponent) it rolls after the devourer that ate it.
//
// Settings as KillOnTouchComponent's, except that repeated "KillObjectType" names add up
// (a devourer can take players and enemies) and "PlaySound" is off by default.
//
// Record: a u8 mask, then 0x1 KillObjectType (u32), 0x2 ExcludeObjectType (u32).
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

class EatOnTouchComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_EATONTOUCH;

    EatOnTouchComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const EatOnTouchComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The victim's chasing copy (SpawnChasingCopy); the victim is destroyed in any case.
    nox::GameObjectHandle SpawnEatenCopy(const nox::GameObjectHandle& victim);

    u32 mKillObjectType;
    u32 mExcludeObjectType;
    bool mPlaySound;
    bool mOnlyOutside;
};
