// STAND-INS, to be replaced: the engine's component classes of subsystems that have not
// landed yet (none at present). The body, the collider and the
// attachment component are real and come from the headers included below; the others that
// have landed are registered from their own headers.
//
// Each carries its final class name and type id and is registered under that id, so every
// archetype that names it loads and every object gets the cached pointers it expects. A
// stand-in reads no setting (its settings are skipped silently), records nothing in the
// rewind and writes no XML. When a subsystem lands, its real class replaces the stand-in
// here, and the registration includes the real header instead.
#pragma once

#include "core/EngineEnums.h"
#include "objects/AttachmentComponent.h"
#include "objects/Component.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"

namespace nox
{
// The behaviour every stand-in shares: nothing.
class StandInComponent : public Component
{
public:
    explicit StandInComponent(int type) : Component(type) {}

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const Component* source) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;
};

template <int Type> class StandInComponentOf : public StandInComponent
{
public:
    static constexpr int kComponentType = Type;
    StandInComponentOf() : StandInComponent(Type) {}
};
} // namespace nox
