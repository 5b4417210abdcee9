/*
 * Adds gravity and drag to a body's force accumulator, and carries the generators' parameters
 * between XML, other generators and state records. The one-argument Load walks sibling elements
 * and passes each to the subclass's own Load. Within a class, saving and loading share one
 * RecordFields, which keeps both in the same field order. Sources and masters are cast down
 * unchecked, so they must be of the same class as the generator.
 */
#include "physics/ForceGenerator.h"

#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "physics/PhysicsComponent.h"

#include <tinyxml2.h>

#include <cmath>
#include <sstream>

namespace nox
{
// Writes nothing, just as the base LoadState reads nothing. A subclass that overrides one must
// override the other, or later reads from the pool fall out of step.
void ForceGenerator::SaveState(MemoryPool*, const ForceGenerator*, bool)
{
}

void ForceGenerator::LoadState(MemoryPool*, const ForceGenerator*)
{
}

void ForceGenerator::Load(const tinyxml2::XMLElement* first)
{
    if (!first)
    {
        NOX_LOG(2) << "ForceGen::Load | Trying to load invalid element" << std::endl;
        return;
    }
    // The pointer's type picks the three-argument overload of Load. As that one is virtual,
    // calling through the pointer still reaches the subclass.
    void (ForceGenerator::*handle)(const std::string&, const std::string&, const tinyxml2::XMLElement*) =
        &ForceGenerator::Load;
    ForEachXMLChild(this, first, handle);
}

void GravityForceGenerator::CopyFrom(const ForceGenerator& source)
{
    const auto& gravity = static_cast<const GravityForceGenerator&>(source);
    mGravity = gravity.mGravity;
    mActive = gravity.mActive;
}

// The three axes and the flag make four fields, matching RecordMask<4> in the four functions
// below; a new field has to change them all together. Without a master each field gets a null
// reference.
template <class Record> void GravityForceGenerator::RecordFields(Record& record, const GravityForceGenerator* m)
{
    RecordEachAxis(record, mGravity, m ? &m->mGravity : nullptr);
    record.Field(mActive, m ? &m->mActive : nullptr);
}

void GravityForceGenerator::SaveState(MemoryPool* pool, const ForceGenerator* master, bool delta)
{
    // The pool is dereferenced, so unlike in the base class it must not be null. A null master
    // stays null through the cast.
    SaveRecord<RecordMask<4>>(*this, *pool, static_cast<const GravityForceGenerator*>(master), delta);
}

void GravityForceGenerator::LoadState(MemoryPool* pool, const ForceGenerator* master)
{
    LoadRecord<RecordMask<4>>(*this, *pool, static_cast<const GravityForceGenerator*>(master));
}

u8* GravityForceGenerator::SaveStateAt(u8* at, const GravityForceGenerator* master, bool delta)
{
    return SaveRecordAt<RecordMask<4>>(*this, at, master, delta);
}

const u8* GravityForceGenerator::LoadStateAt(const u8* at, const GravityForceGenerator* master)
{
    return LoadRecordAt<RecordMask<4>>(*this, at, master);
}

// Dividing by the inverse mass multiplies by the mass: an inverse mass of 0.5 and a gravity of -10
// add a force of -20. The threshold also prevents division by zero. The step length is not used,
// as this is a force and not an impulse.
void GravityForceGenerator::UpdateForce(PhysicsComponent* body, float)
{
    // Immovable bodies feel nothing.
    if (body->mInverseMass > 1e-7f)
        body->mForceAccum += mGravity * (1.0f / body->mInverseMass);
}

void GravityForceGenerator::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Gravity")
    {
        std::istringstream in(text);
        ReadVec3(in, mGravity);
    }
    else if (name == "Active")
    {
        int value = 0;
        ParseXMLText(text, value);
        // Stored as exactly 1 for any nonzero number, such as 5 or -1, because the step applies a
        // generator only at 1.
        mActive = value != 0 ? 1 : 0;
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for grav force generator" << std::endl;
    }
}

void DragForceGenerator::CopyFrom(const ForceGenerator& source)
{
    const auto& drag = static_cast<const DragForceGenerator&>(source);
    mK1 = drag.mK1;
    mK2 = drag.mK2;
}

template <class Record> void DragForceGenerator::RecordFields(Record& record, const DragForceGenerator* m)
{
    record.Field(mK1, m ? &m->mK1 : nullptr);
    record.Field(mK2, m ? &m->mK2 : nullptr);
}

void DragForceGenerator::SaveState(MemoryPool* pool, const ForceGenerator* master, bool delta)
{
    SaveRecord<RecordMask<2>>(*this, *pool, static_cast<const DragForceGenerator*>(master), delta);
}

void DragForceGenerator::LoadState(MemoryPool* pool, const ForceGenerator* master)
{
    LoadRecord<RecordMask<2>>(*this, *pool, static_cast<const DragForceGenerator*>(master));
}

u8* DragForceGenerator::SaveStateAt(u8* at, const DragForceGenerator* master, bool delta)
{
    return SaveRecordAt<RecordMask<2>>(*this, at, master, delta);
}

const u8* DragForceGenerator::LoadStateAt(const u8* at, const DragForceGenerator* master)
{
    return LoadRecordAt<RecordMask<2>>(*this, at, master);
}

void DragForceGenerator::UpdateForce(PhysicsComponent* body, float)
{
    const glm::vec3 v = body->mVelocity;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Below 0.001 the velocity is used as it is: no division by a tiny speed.
    const glm::vec3 direction = speed > 0.001f ? v * (1.0f / speed) : v;
    // For v = (3, 0, 4), k1 = 1 and k2 = 0.1, the speed is 5 and the size (0.5 + 1) * 5 = 7.5, so
    // (-4.5, 0, -6) is added. A body at rest gets no force.
    body->mForceAccum += direction * (-((mK2 * speed + mK1) * speed));
}

// Called once per child by ForceGenerator::Load, and each call walks from its element to
// the last sibling: the last "k1" and "k2" win, and a foreign element that is the n-th
// child is reported n times.
void DragForceGenerator::Load(const std::string&, const std::string&, const tinyxml2::XMLElement* element)
{
    // With k1 given as 1 and then 2, the first call already ends at 2 and the second sets 2 again,
    // so the repeated walks do not alter the result.
    for (const tinyxml2::XMLElement* e = element; e; e = e->NextSiblingElement())
    {
        const std::string name = e->Name();
        float value = 0.0f;
        if (name == "k1" || name == "k2")
        {
            // Text that is not a number, or no text, gives 0.
            const char* text = e->GetText();
            if (!text || !ParseXMLText(text, value))
                value = 0.0f;
            (name == "k1" ? mK1 : mK2) = value;
        }
        else
        {
            NOX_LOG(2) << "Incorrect data for drag force generator" << std::endl;
        }
    }
}
} // namespace nox
