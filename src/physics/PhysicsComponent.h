// The body of an object: velocity, mass, accumulated force, force and steering generators
// and a sleep state (component type NOX_CT_PHYSICS).
//
// The physics step integrates it, its generators push it, the contact resolver changes its
// velocity and wakes it, and gameplay, AI and the rewind read and set its fields directly.
// The body moves linearly only: the inertia tensors and the angular velocity are carried
// and copied, never used.
//
// The body owns its generators; they come from the PhysicsManager's factories and go back
// there. The containers are ordered by type id, so generators are applied, copied,
// written and recorded in one fixed order.
#pragma once

#include "core/EngineEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class ForceGenerator;
class SteeringGenerator;

// Flag bits of a body.
enum PhysicsFlags : u8
{
    NOX_PHYS_ENABLED = 0x01,  // the step drives the body
    NOX_PHYS_AWAKE = 0x02,    // the step integrates it
    NOX_PHYS_CAN_SLEEP = 0x04 // the step may put it to sleep
};

class PhysicsComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_PHYSICS;

    // Enabled, awake and may sleep; at rest, immovable, sleep motion 560.
    PhysicsComponent();
    // Gives the generators back to their factories.
    ~PhysicsComponent() override;

    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    void LoadState(MemoryPool* pool, const Component* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const PhysicsComponent* m);
    // The record written at `at` and read from there with no ring around it, for the
    // rewind's walk over a step: the bytes of SaveState and LoadState. Each returns where
    // the record ends, or null for a body whose generators these do not handle (steering
    // generators, force generators other than gravity and drag, 256 or more of them) or a
    // record whose generators the body lacks: SaveState and LoadState then take the record
    // from its start.
    u8* SaveStateAt(u8* at, const PhysicsComponent* master, bool delta);
    const u8* LoadStateAt(const u8* at, const PhysicsComponent* master);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const Component* source) override;
    void CacheInOwner(GameObject& owner) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // Inverse mass 1/mass above 0.001, otherwise 0 (immovable).
    void SetMass(float mass);
    // 1/inverse mass; 0 for an immovable body, which is logged (once per object).
    float GetMass();
    // Waking resets the sleep motion to twice the sleep threshold; sleeping stops the body.
    void SetAwake(bool awake);
    bool IsAwake() const { return (mFlags & NOX_PHYS_AWAKE) != 0; }
    bool IsEnabled() const { return (mFlags & NOX_PHYS_ENABLED) != 0; }
    bool CanSleep() const { return (mFlags & NOX_PHYS_CAN_SLEEP) != 0; }
    float GetInverseMass() const { return mInverseMass; }

    // Zeroes each component of `vector` whose flag byte is non-zero.
    static void ApplyFreeze(const u8 (&freeze)[3], glm::vec3& vector);

    // The generator of that type, made through the PhysicsManager when there is none (null
    // when it can't be made).
    ForceGenerator* GetOrAddForceGen(int type);
    SteeringGenerator* GetOrAddSteerGen(int type);
    // The generator of that type, or null; never adds.
    ForceGenerator* FindForceGen(int type) const;
    SteeringGenerator* FindSteerGen(int type) const;
    // As GetOrAddForceGen, after a level-2 message when there was none.
    ForceGenerator* GetForceGen(int type);
    void DestroyForceGens();
    void DestroySteerGens();

    // Laid out for the step, which reads every body several times: what integration and
    // resolution read first (flags, velocity, mass, forces, sleep state, the resolver's
    // slot), then the force generators, then the rest.
    u8 mFlags;
    u8 mFreezePosition[3];
    glm::vec3 mVelocity;
    float mInverseMass;
    glm::vec3 mForceAccum;
    // Decaying average of the squared speed; below the sleep threshold the body sleeps.
    float mSleepMotion;
    // The contact resolver's slot for this body in the pass it numbers; neither recorded
    // nor copied.
    u64 mResolverPass;
    std::map<int, ForceGenerator*> mForceGenContainer;
    // The velocity the last integration added (averaged acceleration x step).
    glm::vec3 mLastVelocityChange;
    int mResolverSlot;
    std::map<int, SteeringGenerator*> mSteerGenContainer;
    // Recorded and copied; nothing in the physics reads them.
    u8 mFreezeRotation[3];
    glm::vec3 mAngularVelocity;
    glm::mat3 mLocalInertiaTensor;
    glm::mat3 mWorldInertiaTensor;

private:
    // Reports a mass or inverse mass from a file that can't be used and makes the body
    // immovable.
    void RejectMass(const char* element, const std::string& text);
    // Enters a new generator of that type, marking whether the rewind's walk may record it.
    void TakeForceGen(int type, ForceGenerator& generator);
};

// Appends to `parent` a new element `name` carrying one attribute; returns it.
tinyxml2::XMLElement* AppendXMLElementWithAttribute(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document,
                                                    const char* name, const char* attribute, const char* value);
} // namespace nox
