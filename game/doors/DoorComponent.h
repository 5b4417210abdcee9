// A door that opens and closes on trigger-region messages, by its door type.
//
// Not built yet: the class stands under its final name and type id so that every archetype naming
// it loads; it reads no setting (its settings are skipped silently), records nothing in the rewind
// and writes nothing.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class DoorComponent : public nox::MessageHandlingComponent<DoorComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_DOOR;

    DoorComponent();

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Writes nothing and keeps no element: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;
    // Registered at start-up as the class's handler; does nothing yet.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);
};
