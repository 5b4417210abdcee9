// A marker: an archetype lists it to mark its objects (the editor's spline control points
// carry it). It has no data and no behaviour, yet takes part in the component machinery
// like any other: its factory makes it, objects copy it, the rewind lists its type with no
// data after it, and a level file stores no element for it.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class ControlPointComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_CONTROL_POINT;

    ControlPointComponent();

    // Every tag is accepted without effect and without a message.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Writes nothing and keeps no element: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;
};
