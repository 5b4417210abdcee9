// A member of a flock: the object its flock heads for, and the behaviour flags every flock
// shares. The stream gun links objects named "flocking" to the object it holds, and lets
// them go again when it releases it.
//
// A target that does not resolve counts as the zero vector. The component has no settings
// and no rewind record; it is used only inside the gameplay state's step.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

class FlockingComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_FLOCKING;
    // Behaviour flag: the flocks seek their target.
    static constexpr u32 kSeekTarget = 8;

    FlockingComponent();

    // No settings.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Copies the target.
    void CopyFrom(const nox::Component* source) override;
    // Writes nothing; keeps the empty element only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The target's position, or the zero vector when the target does not resolve.
    glm::vec3 GetTargetPosition() const;

    nox::GameObjectHandle mTarget;

    // Forgets every named flock; the gameplay state calls it when its level ends.
    static void ClearFlocks();

    // Shared by every flock.
    static u32 sBehaviourFlags;
    // Tuning shared by every flock, edited on the level editor's File bar: turning by
    // slerp, the largest steering force (squared), the weights of seeking, cohesion,
    // separation and alignment, the neighbourhood radius and the top speed; the wander
    // circle's radius and distance, its jitter and weight.
    static bool sSlerp;
    static float sMaxForceSq;
    static float sSeekStrength;
    static float sCohesionMultiplier;
    static float sSeparationMultiplier;
    static float sAlignmentMultiplier;
    static float sRadius;
    static float sMaxSpeed;
    static float sWanderRadius;
    static float sWanderDistance;
    static float sWanderJitter;
    static float sWanderMultiplier;
};
