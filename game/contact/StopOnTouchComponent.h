// Freezes its object in mid-air the moment the object with a given name touches it: its
// gravity goes off and its position is frozen on all three axes, until something clears
// them.
//
// Settings: "TargetObjectName" (a name, kept as its hash) or "TargetObjectNameHash" (the
// hash as a number); the hash is written. No record.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

class StopOnTouchComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_STOPONTOUCH;

    StopOnTouchComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The name is kept as its hash only.
    std::string GetTargetObjectName() const { return std::string(); }
    void SetTargetObjectName(const std::string& name);

    u32 mTargetObjectNameHash;
};
