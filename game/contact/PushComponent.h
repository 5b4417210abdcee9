// Lets the hero push its object along one axis.
//
// Not built yet: the class stands under its final name and type id so that every archetype naming
// it loads; it reads no setting (its settings are skipped silently), records nothing in the rewind
// and writes nothing.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class PushComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_PUSH;

    PushComponent();

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Writes nothing and keeps no element: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;
};
