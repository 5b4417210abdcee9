// Blends a skybox's colour on trigger-region messages.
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

class SkyboxManipulatorComponent : public nox::MessageHandlingComponent<SkyboxManipulatorComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_SKYMANIP;

    SkyboxManipulatorComponent();

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Writes nothing and keeps no element: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;
    // Registered at start-up as the class's handler; does nothing yet.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);
};
