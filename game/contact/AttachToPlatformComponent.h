// Lets an object ride a platform that spins about the vertical axis: on its first step of
// contact with the top of such a platform (a RotatingObjectComponent turning about exactly
// (0, 1, 0)) the object takes its place and heading in the platform's frame, and after
// every physics step the platform's turn carries it, its own horizontal motion added. A
// step without that contact lets the object go.
//
// Settings: none ("LifeTime" and "SomeTagWithChildren" are taken and ignored; any other tag
// is logged at level 2). Its element is not kept in saved files.
//
// Record: a u8 mask, then the place x, y, z and the relative heading x, y, z, w, each a
// float with a bit of its own. The platform's handle is not recorded: it is found again in
// the next step's contacts.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

class AttachToPlatformComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_ATTACHTOPLATFORM;

    AttachToPlatformComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const AttachToPlatformComponent* m);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The place and heading, not the platform.
    void CopyFrom(const nox::Component* source) override;
    // Each step starts without a platform; the step's contacts find it again.
    void Update() override;
    // Carries the object with the platform it touched (needs a body on the object).
    void PostUpdate() override;
    void OnCollision(nox::GameObjectHandle* other) override;
    // Writes nothing: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The object's place in the platform's frame; all zero: not placed yet.
    glm::vec3 mLocalOffset;
    nox::GameObjectHandle mPlatform;
    // The object's orientation relative to the platform's.
    glm::quat mRelativeOrientation;
};
