// Wakes every sleeping body that touches its object. No settings, no record; its element
// is not kept in saved files.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class WakeUpComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_WAKEUP;

    WakeUpComponent();

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    void OnCollision(nox::GameObjectHandle* other) override;
    // Writes nothing: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;
};
