/*
 * Turns a target point into a force on a body. Each UpdateForce works out a desired velocity from
 * the owner's position and hands it to Steer, which adds the matching force to the body's
 * accumulator; nothing here moves the body itself. Seek and flee run the same code and differ only
 * in the sign of their heading, while arrive also scales its speed with the distance. Settings
 * come from XML elements, from CopyFrom or from a saved record, and only the last two carry
 * mActive.
 */
#include "physics/SteeringGenerator.h"

#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include <tinyxml2.h>

#include <cmath>
#include <sstream>

namespace nox
{
namespace
{
float Length(const glm::vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A body without an owner counts as standing at the world origin.
glm::vec3 OwnerPosition(const PhysicsComponent& body)
{
    return body.mOwner ? body.mOwner->mPosition : glm::vec3(0.0f);
}

// Wakes the body and adds the force that changes its velocity to `desired` within one
// fixed step (the frame-rate controller's, whatever dt the caller passed).
void Steer(PhysicsComponent& body, const glm::vec3& desired)
{
    const float mass = body.GetMass();
    body.SetAwake(true);
    // Mass 2, velocity 3, desired 5 and a step of 0.02 give (5 - 3) * 2 * 50 = 200. The force is
    // added, not assigned, so several active generators each contribute their own full correction.
    body.mForceAccum += ((desired - body.mVelocity) * mass) * (1.0f / PhysicsStep());
}
} // namespace

// The base saves nothing and LoadState below reads nothing, so the two stay matched for a kind
// that overrides neither; overriding one means overriding both.
void SteeringGenerator::SaveState(MemoryPool*, const SteeringGenerator*, bool)
{
}

void SteeringGenerator::LoadState(MemoryPool*, const SteeringGenerator*)
{
}

void SteeringGenerator::Load(const tinyxml2::XMLElement* first)
{
    if (!first)
    {
        NOX_LOG(2) << "SteeringGenerator::Load | Trying to load invalid element" << std::endl;
        return;
    }
    // Load is overloaded, and this pointer type selects the version taking a name, text and
    // element. Calling through it is still a virtual call, so each element reaches the derived
    // class.
    void (SteeringGenerator::*handle)(const std::string&, const std::string&, const tinyxml2::XMLElement*) =
        &SteeringGenerator::Load;
    ForEachXMLChild(this, first, handle);
}

void PointSteeringGenerator::CopyFrom(const SteeringGenerator& source)
{
    // The cast is unchecked: the source must be a point generator as well. mType is left alone,
    // since the constructor fixed it.
    const auto& s = static_cast<const PointSteeringGenerator&>(source);
    mMaxSpeed = s.mMaxSpeed;
    mTargetPosition = s.mTargetPosition;
    mActive = s.mActive;
}

template <class Record> void PointSteeringGenerator::RecordFields(Record& record, const PointSteeringGenerator* m)
{
    // Without a master each field gets a null pointer in place of a master value to compare with.
    record.Field(mMaxSpeed, m ? &m->mMaxSpeed : nullptr);
    record.Field(mTargetPosition, m ? &m->mTargetPosition : nullptr);
    record.Field(mActive, m ? &m->mActive : nullptr);
}

void PointSteeringGenerator::SaveState(MemoryPool* pool, const SteeringGenerator* master, bool delta)
{
    // The mask size equals the number of fields RecordFields walks and must be the same in
    // LoadState, so a new field changes all three places.
    SaveRecord<RecordMask<3>>(*this, *pool, static_cast<const PointSteeringGenerator*>(master), delta);
}

void PointSteeringGenerator::LoadState(MemoryPool* pool, const SteeringGenerator* master)
{
    LoadRecord<RecordMask<3>>(*this, *pool, static_cast<const PointSteeringGenerator*>(master));
}

void PointSteeringGenerator::UpdateForce(PhysicsComponent* body, float)
{
    const glm::vec3 heading = Heading(OwnerPosition(*body));
    const float distance = Length(heading);
    // Dividing by the distance leaves only the direction: heading (3, 0, 4) at maximum speed 10
    // becomes (6, 0, 8). Within 0.001 of the target the direction is meaningless, so the desired
    // velocity is zero and Steer brakes the body, for flee as well as seek.
    const glm::vec3 desired = distance > 0.001f ? mMaxSpeed * heading * (1.0f / distance) : glm::vec3(0.0f);
    Steer(*body, desired);
}

void PointSteeringGenerator::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "MaxSpeed")
    {
        ParseXMLText(text, mMaxSpeed);
    }
    else if (name == "TargetPosition")
    {
        std::istringstream in(text);
        ReadVec3(in, mTargetPosition);
    }
    else
    {
        NOX_LOG(2) << LoadMessage() << std::endl;
    }
}

const char* SeekSteeringGenerator::LoadMessage() const
{
    return "SeekSteeringGenerator::Load | Invalid element data for SeekSteering ";
}

const char* FleeSteeringGenerator::LoadMessage() const
{
    return "FleeSteeringGenerator::Load | Invalid element data for FleeSteering ";
}

void ArriveSteeringGenerator::CopyFrom(const SteeringGenerator& source)
{
    const auto& s = static_cast<const ArriveSteeringGenerator&>(source);
    mMaxSpeed = s.mMaxSpeed;
    mTargetPosition = s.mTargetPosition;
    mDeceleration = s.mDeceleration;
    mActive = s.mActive;
}

template <class Record> void ArriveSteeringGenerator::RecordFields(Record& record, const ArriveSteeringGenerator* m)
{
    record.Field(mMaxSpeed, m ? &m->mMaxSpeed : nullptr);
    record.Field(mTargetPosition, m ? &m->mTargetPosition : nullptr);
    record.Field(mDeceleration, m ? &m->mDeceleration : nullptr);
    record.Field(mActive, m ? &m->mActive : nullptr);
}

void ArriveSteeringGenerator::SaveState(MemoryPool* pool, const SteeringGenerator* master, bool delta)
{
    SaveRecord<RecordMask<4>>(*this, *pool, static_cast<const ArriveSteeringGenerator*>(master), delta);
}

void ArriveSteeringGenerator::LoadState(MemoryPool* pool, const SteeringGenerator* master)
{
    LoadRecord<RecordMask<4>>(*this, *pool, static_cast<const ArriveSteeringGenerator*>(master));
}

void ArriveSteeringGenerator::UpdateForce(PhysicsComponent* body, float)
{
    const glm::vec3 heading = mTargetPosition - OwnerPosition(*body);
    const float distance = Length(heading);
    // Guards the division by distance below. Written as a negated test, it also catches a NaN
    // distance. The body is woken but gets no force from this generator.
    if (!(distance > 0.0f))
    {
        body->SetAwake(true);
        return;
    }
    // A deceleration of 0 gives an infinite speed, clamped to the maximum.
    float speed = distance / (mDeceleration * 0.3f);
    // With maximum speed 10 and deceleration 2, a distance of 3 gives 3 / 0.6 = 5, while 12 gives
    // 20 and is cut to 10. Slowing therefore starts 6 units out.
    if (speed > mMaxSpeed)
        speed = mMaxSpeed;
    const glm::vec3 desired = (heading * speed) * (1.0f / distance);
    Steer(*body, desired);
}

void ArriveSteeringGenerator::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "MaxSpeed")
    {
        ParseXMLText(text, mMaxSpeed);
    }
    else if (name == "Deceleration")
    {
        ParseXMLText(text, mDeceleration);
    }
    else if (name == "TargetPosition")
    {
        std::istringstream in(text);
        ReadVec3(in, mTargetPosition);
    }
    else
    {
        NOX_LOG(2) << "ArriveSteeringGenerator::Load | Invalid element data for ArriveSteeringGenerator " << std::endl;
    }
}
} // namespace nox
