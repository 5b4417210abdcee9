// The blast of an explosion object: every movable body that touches it is woken and pushed
// straight away from the blast's centre, by `Force` in every step of contact.
//
// A body is pushed only when it has an enabled physics component and is not typed
// GAME_GOT_CANNOT_PUSH. A body whose centre lies on the blast's own centre has no direction
// away from it: it is pushed straight up (+y), so a blast never adds a NaN force.
//
// Settings: "Force" (the magnitude of the push; 0 unless set). Other tags are ignored. No
// rewind record: the pushes live in the bodies' velocities.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class ExplosionForceComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_EXPLOSIONFORCE;

    ExplosionForceComponent();

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Pushes the other body away from this object (see above).
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    float GetForce() const { return mForce; }
    void SetForce(float force) { mForce = force; }

    float mForce;
};
