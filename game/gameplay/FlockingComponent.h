// A member of a named flock (birds, fish, swarming sparks), steered by the boids rules:
// separation from, cohesion with and alignment to its neighbours, plus a wander term, all
// within one force budget and applied as a force to the object's body. The object turns
// smoothly to face away from its direction of motion.
//
// The tuning values are class-wide: one value each, shared by every flock, public so the
// level editor's File bar edits them directly. Any XML that sets one changes it for every
// flock. While the stream gun holds an object, every flocking object named "flocking" also
// seeks that object (the gun sets mSeekTarget and the kSeekTarget behaviour bit).
//
// A flock's members are kept in sFlocks under the hash of the flock name; the group is
// made by the Init of its first member and lives until ClearFlocks (the gameplay state's
// UnInit, or the destruction of an archetype's flocking component). A member whose group
// is gone finds no neighbours until its next Init joins it again. Destroyed members stay
// in the group until the next purge. Rand draws: three per Init (the colour), three per
// wander.
//
// Settings: "Flock" (the whole text: the flock name), the class-wide floats "MaxForceSq",
// "CohesionMultiplier", "SeparationMultiplier", "AlignmentMultiplier", "Radius",
// "MaxSpeed", "WanderRadius", "WanderDistance", "WanderMultiplier", "WanderJitter", and the
// rule switches "Cohesion", "Seperation" (so spelled) and "Alignment" (0 or 1): a true one
// sets its bit of sBehaviourFlags, a false one leaves the bit as it is. Other tags are
// ignored. Nothing is written back, and there is no rewind record.
#pragma once

#include "core/NOXMath.h"
#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

class FlockingComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_FLOCKING;
    // Bits of sBehaviourFlags.
    static constexpr u32 kCohesion = 1;
    static constexpr u32 kSeparation = 2;
    static constexpr u32 kAlignment = 4;
    // Seek the stream gun's object (set and cleared by the gun).
    static constexpr u32 kSeekTarget = 8;
    static constexpr size_t kMaxNeighbours = 200;

    FlockingComponent();
    // The destruction of an archetype's flocking component clears every flock.
    ~FlockingComponent() override;

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The flock name and its hash.
    void CopyFrom(const nox::Component* source) override;
    // Joins the flock and draws its colour (three draws), given to the graphics component
    // and to a light when the object has one.
    void Init() override;
    // With a body: adds the steering force, wakes the body and turns the object.
    void Update() override;
    // Writes nothing; keeps the empty element only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Deletes every flock group.
    static void ClearFlocks();

    // The steering force of this step: seek, then separation, cohesion, wander and
    // alignment, each added while the budget lasts.
    glm::vec3 CalculateSteering();
    // Adds `force` to `total` within the budget sMaxForceSq (on squared magnitudes), cut
    // to the room left; false, adding nothing, when no room is left.
    static bool AccumulateForce(glm::vec3& total, const glm::vec3& force);
    glm::vec3 Seek(const glm::vec3& point) const;
    glm::vec3 Cohesion() const;
    glm::vec3 Separation() const;
    glm::vec3 Alignment() const;
    // Moves the wander target (three draws) and gives the steering towards it.
    glm::vec3 Wander();
    // Fills mNeighbours from the flock's group: members closer than 2 x sRadius.
    void FindNeighbours();
    // A rotation whose third column is `forward` (a unit vector), its first column level.
    static glm::mat3 BuildLookBasis(const glm::vec3& forward);

    // The flock's group, or null when there is none.
    nox::GameObjectGroup* FindFlock() const;

    std::string mFlock;
    u32 mFlockHash;
    std::vector<nox::GameObjectHandle> mNeighbours;
    nox::GameObjectHandle mSeekTarget;
    // A point on the wander circle, in the object's frame.
    glm::vec3 mWanderTarget;
    nox::Color mColor;

    // Class-wide settings, shared by every flock.
    static float sMaxForceSq;
    static float sCohesionMultiplier;
    static float sSeparationMultiplier;
    static float sAlignmentMultiplier;
    static float sRadius;
    static float sMaxSpeed;
    static float sWanderRadius;
    static float sWanderDistance;
    static float sWanderMultiplier;
    static float sWanderJitter;
    static float sSeekStrength;
    static bool sSlerp;
    static u32 sBehaviourFlags;
    // The members of every flock by the hash of its name.
    static std::map<u32, nox::GameObjectGroup> sFlocks;
};
