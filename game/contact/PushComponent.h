// Lets the hero push its object along one axis.
//
// When the grounded hero runs into the object, the hero is told what it pushes (its
// mPushTarget and mPushTimer) and is locked to the axis of its larger velocity component,
// so the object is shoved straight; the hero's own PostUpdate plays the push clip and frees
// the axis again when its input turns along the other one. A hero in the air cannot shove
// the object: its touch freezes the object's horizontal position until the hero stands
// again, or at least for a short hold. A hero standing on the object, or an object that
// the player is rewinding with the stream gun, is never pushed.
//
// Settings: none (every tag is ignored). No record: a rewound object is left unfrozen.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

class PushComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_PUSH;
    // How long an airborne hero's touch keeps the object frozen at least, and how long a
    // push keeps the hero pushing after the last contact, in seconds.
    static constexpr float kHoldTime = 0.05f;

    PushComponent();

    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Lets the object go when the hold has run out or the hero stands again.
    void PostUpdate() override;
    void OnCollision(nox::GameObjectHandle* other) override;
    // Writes nothing; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Seconds the object stays frozen after an airborne hero touched it.
    float mHoldTimer;
};
