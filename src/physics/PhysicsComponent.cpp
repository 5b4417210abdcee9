/*
 * Holds a body's motion state (velocity, mass, sleep and freeze flags) and owns its force and
 * steering generators, which PhysicsManager makes and deletes. The state travels four ways:
 * through a MemoryPool record, through a record at a plain byte position, through XML and by
 * copying another component. The two record forms keep the same order: fields, force generators,
 * steering generators. The plain one returns null for bodies it can't handle. An archetype's body
 * may serve as master, so that records and XML can hold only the differences from it. Generators
 * sit in maps ordered by type, one per type, and the saving and loading walks rely on that order.
 */
#include "physics/PhysicsComponent.h"

#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsManager.h"
#include "physics/SteeringGenerator.h"

#include <tinyxml2.h>

#include <cmath>
#include <sstream>
#include <typeinfo>

namespace nox
{
namespace
{
// Velocity (3), inverse mass, flags, last velocity change, sleep motion, frozen axes (6).
constexpr int kRecordFields = 13;
} // namespace

namespace
{
// Null when no System exists; callers here test for it, because a body may be built, saved or
// destroyed without one.
PhysicsManager* Manager()
{
    return System::Exists() ? System::Instance()->mPhysicsManager : nullptr;
}

// Ownerless bodies all give 0, so they share one id wherever FirstReport limits a message to one
// per object.
u32 OwnerID(const Component& component)
{
    return component.mOwner ? component.mOwner->GetID() : 0;
}

// Unlike Manager(), this needs an existing System: Instance() is used without a test.
s32 EnumValue(const std::string& name)
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    return names ? names->GetValue(name) : 0;
}

// A generator container's entries with their records. At most 255 entries fit the count
// byte; a larger container fails the assertion (once per object) and only the first 255
// are recorded, so the record stays readable.
template <class Generator, class Find>
void SaveGenerators(MemoryPool& pool, const std::map<int, Generator*>& container, const PhysicsComponent* master,
                    bool delta, Find find)
{
    const size_t count = container.size() < 256 ? container.size() : 255;
    pool.Write(static_cast<u8>(count));
    size_t written = 0;
    for (const auto& entry : container)
    {
        // Compares before counting: with count 255, the 256th entry ends the loop before anything
        // of it is written. As the map is ordered, the entries left out are those with the highest
        // types.
        if (written++ == count)
            break;
        pool.Write(static_cast<s32>(entry.first));
        // A generator the archetype's body lacks has nothing to be compared with: its
        // record is complete and loads without a master.
        const Generator* masterGenerator = master ? (master->*find)(entry.first) : nullptr;
        entry.second->SaveState(&pool, masterGenerator, delta && masterGenerator);
    }
}
// Reads the entries SaveGenerators wrote. A record names a generator the body had when it
// was written; one the body has lost since is made again so that its record can be read.
// Records carry no length: when a generator can't be made, nothing after it can be read,
// and the answer is false.
template <class Generator>
bool LoadGenerators(MemoryPool& pool, PhysicsComponent& body, const PhysicsComponent* master,
                    Generator* (PhysicsComponent::*getOrAdd)(int), Generator* (PhysicsComponent::*find)(int) const,
                    const char* kind)
{
    u8 count = 0;
    pool.Read(count);
    // The count is at most 255, so the u8 index reaches it and stops without wrapping.
    for (u8 i = 0; i < count; ++i)
    {
        s32 type = 0;
        pool.Read(type);
        // A generator made here stays in the body. Generators the body has but the record doesn't
        // name are left in place, unchanged.
        Generator* generator = (body.*getOrAdd)(type);
        if (!generator)
        {
            NOX_LOG(2) << "PhysicsComponent::LoadState | Unable to make " << kind << " generator type " << type
                       << "; the rest of the record is skipped" << std::endl;
            return false;
        }
        // Mirrors the lookup in SaveGenerators: the master must be the one used for saving, or a
        // record of differences would be completed from the wrong values.
        generator->LoadState(&pool, master ? (master->*find)(type) : nullptr);
    }
    return true;
}
} // namespace

// A new body is immovable (inverse mass 0) until a mass is set. Its sleep motion starts at twice
// the threshold constant, the value SetAwake falls back to without a manager.
PhysicsComponent::PhysicsComponent()
    : Component(NOX_CT_PHYSICS),
      mFlags(NOX_PHYS_ENABLED | NOX_PHYS_AWAKE | NOX_PHYS_CAN_SLEEP), mFreezePosition{0, 0, 0}, mVelocity(0.0f),
      mInverseMass(0.0f), mForceAccum(0.0f), mSleepMotion(2.0f * PhysicsManager::kSleepThreshold), mResolverPass(0),
      mLastVelocityChange(0.0f), mResolverSlot(-1), mFreezeRotation{0, 0, 0}, mAngularVelocity(0.0f),
      mLocalInertiaTensor(1.0f), mWorldInertiaTensor(1.0f)
{
}

// The containers hold raw pointers, so destroying the maps alone would not give the generators
// back to the manager.
PhysicsComponent::~PhysicsComponent()
{
    DestroyForceGens();
    DestroySteerGens();
}

// A mass of 4 gives 0.25. Anything not above 0.001, including negative values and NaN, gives 0,
// which makes the body immovable.
void PhysicsComponent::SetMass(float mass)
{
    mInverseMass = mass > 0.001f ? 1.0f / mass : 0.0f;
}

// Gives 0, not a huge number, for an immovable body or one of about 10^7 kg and more. Callers must
// treat 0 as "no finite mass" before dividing by it.
float PhysicsComponent::GetMass()
{
    if (mInverseMass > 1e-7f)
        return 1.0f / mInverseMass;
    // Steering asks every step; one line per object is enough.
    PhysicsManager* manager = Manager();
    // Without a manager nothing remembers earlier reports, so the line is logged on every call.
    if (!manager || manager->FirstReport(OwnerID(*this), NOX_REPORT_IMMOVABLE_MASS))
        NOX_LOG(1) << "PhysicsComponent::GetMass() | Returning a mass beyond 10^7kg" << std::endl;
    return 0.0f;
}

// Waking lifts the sleep motion to twice the threshold, so the body doesn't start out at the
// limit. Putting it to sleep clears the linear velocity, so a caller that wants to set one must
// wake the body first.
void PhysicsComponent::SetAwake(bool awake)
{
    if (awake)
    {
        mFlags = static_cast<u8>(mFlags | NOX_PHYS_AWAKE);
        const PhysicsManager* manager = Manager();
        mSleepMotion = 2.0f * (manager ? manager->mSleepThreshold : PhysicsManager::kSleepThreshold);
    }
    else
    {
        mFlags = static_cast<u8>(mFlags & ~NOX_PHYS_AWAKE);
        mVelocity = glm::vec3(0.0f);
    }
}

// Zeroes the components whose flag is set: freeze {0, 1, 0} turns (3, -9, 2) into (3, 0, 2). It
// serves for either freeze array, with whichever vector the caller pairs it with.
void PhysicsComponent::ApplyFreeze(const u8 (&freeze)[3], glm::vec3& vector)
{
    for (int axis = 0; axis < 3; ++axis)
        if (freeze[axis])
            vector[axis] = 0.0f;
}

// Takes ownership of the generator. The type must not be in the container yet: emplace keeps the
// existing entry, and the new generator would then belong to nobody. GetOrAddForceGen searches
// first, and CopyFrom empties the container first.
void PhysicsComponent::TakeForceGen(int type, ForceGenerator& generator)
{
    // typeid compares the exact class, so a subclass of the gravity or drag generator doesn't get
    // the flag. SaveStateAt and LoadStateAt depend on this, as they call the two classes' own
    // record functions directly.
    generator.mPlainRecord = (type == NOX_FG_GRAVITY && typeid(generator) == typeid(GravityForceGenerator)) ||
                             (type == NOX_FG_DRAG && typeid(generator) == typeid(DragForceGenerator));
    mForceGenContainer.emplace(type, &generator);
}

// Null when there is no manager or it can't make the type; the container is then unchanged.
ForceGenerator* PhysicsComponent::GetOrAddForceGen(int type)
{
    if (ForceGenerator* generator = FindForceGen(type))
        return generator;
    PhysicsManager* manager = Manager();
    ForceGenerator* generator = manager ? manager->MakerForceGenerator(type) : nullptr;
    if (generator)
        TakeForceGen(type, *generator);
    return generator;
}

// Sets no plain-record flag, because SaveStateAt turns away any body with steering generators.
SteeringGenerator* PhysicsComponent::GetOrAddSteerGen(int type)
{
    if (SteeringGenerator* generator = FindSteerGen(type))
        return generator;
    PhysicsManager* manager = Manager();
    SteeringGenerator* generator = manager ? manager->MakerSteerGenerator(type) : nullptr;
    if (generator)
        mSteerGenContainer.emplace(type, generator);
    return generator;
}

// Only searches, never adds, so it can be used on a const master.
ForceGenerator* PhysicsComponent::FindForceGen(int type) const
{
    auto found = mForceGenContainer.find(type);
    return found == mForceGenContainer.end() ? nullptr : found->second;
}

SteeringGenerator* PhysicsComponent::FindSteerGen(int type) const
{
    auto found = mSteerGenContainer.find(type);
    return found == mSteerGenContainer.end() ? nullptr : found->second;
}

// For callers that expect the generator to exist: a missing one is logged and then added. The
// result can still be null when it can't be made.
ForceGenerator* PhysicsComponent::GetForceGen(int type)
{
    if (ForceGenerator* generator = FindForceGen(type))
        return generator;
    NOX_LOG(2) << "PhysicsComponent::GetForceGen | Getting a forcegen that doesn't exist! ForceGen type: " << type
               << " adding forcegen of the type..." << std::endl;
    return GetOrAddForceGen(type);
}

// Without a manager the factories (and every generator's memory with them) are gone.
void PhysicsComponent::DestroyForceGens()
{
    if (PhysicsManager* manager = Manager())
        for (const auto& entry : mForceGenContainer)
            manager->DeleteForceGenerator(entry.second);
    // Cleared with or without a manager, so no pointer to a deleted generator remains and CopyFrom
    // can refill an empty container.
    mForceGenContainer.clear();
}

void PhysicsComponent::DestroySteerGens()
{
    if (PhysicsManager* manager = Manager())
        for (const auto& entry : mSteerGenContainer)
            manager->DeleteSteerGenerator(entry.second);
    mSteerGenContainer.clear();
}

// The number of fields must match kRecordFields: 3 for velocity, 4 single values and 3 + 3 freeze
// flags make 13. Adding, removing or reordering a field changes the record's layout. Angular
// velocity, inertia tensors and accumulated force are not recorded.
template <class Record> void PhysicsComponent::RecordFields(Record& record, const PhysicsComponent* m)
{
    RecordEachAxis(record, mVelocity, m ? &m->mVelocity : nullptr);
    record.Field(mInverseMass, m ? &m->mInverseMass : nullptr);
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    record.Field(mLastVelocityChange, m ? &m->mLastVelocityChange : nullptr);
    record.Field(mSleepMotion, m ? &m->mSleepMotion : nullptr);
    for (int axis = 0; axis < 3; ++axis)
        record.Field(mFreezePosition[axis], m ? &m->mFreezePosition[axis] : nullptr);
    for (int axis = 0; axis < 3; ++axis)
        record.Field(mFreezeRotation[axis], m ? &m->mFreezeRotation[axis] : nullptr);
}

// The master must be a PhysicsComponent or null, as the cast is unchecked. LoadState has to read
// the three parts in the order written here.
void PhysicsComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    const auto* m = static_cast<const PhysicsComponent*>(master);
    SaveRecord<RecordMask<kRecordFields>>(*this, *pool, m, delta);

    PhysicsManager* manager = Manager();
    // The size is tested first, so FirstReport is asked only about a container that really is too
    // large and a small one doesn't use up the object's single report.
    if (mForceGenContainer.size() >= 256 &&
        (!manager || manager->FirstReport(OwnerID(*this), NOX_REPORT_TOO_MANY_FORCE_GENS)))
        AssertFailed("mForceGenContainer.size() < 256", __FILE__, __LINE__);
    SaveGenerators(*pool, mForceGenContainer, m, delta, &PhysicsComponent::FindForceGen);

    if (mSteerGenContainer.size() >= 256 &&
        (!manager || manager->FirstReport(OwnerID(*this), NOX_REPORT_TOO_MANY_STEER_GENS)))
        AssertFailed("mSteerGenContainer.size() < 256", __FILE__, __LINE__);
    SaveGenerators(*pool, mSteerGenContainer, m, delta, &PhysicsComponent::FindSteerGen);
}

void PhysicsComponent::LoadState(MemoryPool* pool, const Component* master)
{
    const auto* m = static_cast<const PhysicsComponent*>(master);
    LoadRecord<RecordMask<kRecordFields>>(*this, *pool, m);

    // The steering records start where the force records end. If a force generator can't be read,
    // that position is unknown, so the steering part is skipped too; the fields and generators
    // loaded so far stay.
    if (LoadGenerators(*pool, *this, m, &PhysicsComponent::GetOrAddForceGen, &PhysicsComponent::FindForceGen, "force"))
        LoadGenerators(*pool, *this, m, &PhysicsComponent::GetOrAddSteerGen, &PhysicsComponent::FindSteerGen, "steer");
}

namespace
{
// The generator kinds the record at a plain position writes and reads itself.
bool HandledHere(int type, const ForceGenerator* generator)
{
    // A null generator passes, since a master may lack the type. For a real one, mType must agree
    // with the container's key, because the casts below choose the class by mType.
    return (type == NOX_FG_GRAVITY || type == NOX_FG_DRAG) && (!generator || generator->mType == type);
}

u8* SaveGeneratorAt(u8* at, ForceGenerator& generator, const ForceGenerator* master, bool delta)
{
    if (generator.mType == NOX_FG_GRAVITY)
        return static_cast<GravityForceGenerator&>(generator).SaveStateAt(
            at, static_cast<const GravityForceGenerator*>(master), delta);
    // Whatever isn't gravity is taken for drag, so callers must have checked the generator and its
    // master with HandledHere first.
    return static_cast<DragForceGenerator&>(generator).SaveStateAt(at, static_cast<const DragForceGenerator*>(master),
                                                                   delta);
}

// Has the same precondition as SaveGeneratorAt and returns the position after the generator's
// record.
const u8* LoadGeneratorAt(const u8* at, ForceGenerator& generator, const ForceGenerator* master)
{
    if (generator.mType == NOX_FG_GRAVITY)
        return static_cast<GravityForceGenerator&>(generator).LoadStateAt(
            at, static_cast<const GravityForceGenerator*>(master));
    return static_cast<DragForceGenerator&>(generator).LoadStateAt(at, static_cast<const DragForceGenerator*>(master));
}
} // namespace

// Returns the position just past the record, or null when the body has steering generators, 256 or
// more force generators, or one that isn't plain gravity or drag. Null can come after bytes were
// already written, so the caller must discard them. The caller also provides enough room, as no
// end is passed in.
u8* PhysicsComponent::SaveStateAt(u8* at, const PhysicsComponent* master, bool delta)
{
    if (!mSteerGenContainer.empty() || mForceGenContainer.size() >= 256)
        return nullptr;
    at = SaveRecordAt<RecordMask<kRecordFields>>(*this, at, master, delta);
    *at++ = static_cast<u8>(mForceGenContainer.size());
    // Both containers are ordered by type: the master's generator of a type is usually the
    // next of its own walk. Neither walk steps past its last generator (a step is a call).
    auto next = master ? master->mForceGenContainer.begin() : mForceGenContainer.end();
    auto entry = mForceGenContainer.begin();
    for (std::size_t left = mForceGenContainer.size(); left > 0; --left)
    {
        const int type = entry->first;
        ForceGenerator* const generator = entry->second;
        // A generator of a subclass (which may record more) records itself.
        if (!generator || !generator->mPlainRecord || !HandledHere(type, generator))
            return nullptr;
        MemoryPool::StoreAt(at, static_cast<s32>(type));
        at += sizeof(s32);
        // As SaveState: a generator the archetype's body lacks has a complete record.
        const ForceGenerator* masterGenerator = nullptr;
        // The walk only saves time; FindForceGen gives the same answer. If the master has a type
        // this body lacks, next stays on it and later types are found by searching. If the body
        // has a type the master lacks, next waits and can match a later one.
        const bool nextMatches = master && next != master->mForceGenContainer.end() && next->first == type;
        if (nextMatches)
            masterGenerator = next->second;
        else if (master)
            masterGenerator = master->FindForceGen(type);
        // The master's generator is cast to the same class as the body's, so it needs the check as
        // well.
        if (!HandledHere(type, masterGenerator))
            return nullptr;
        at = SaveGeneratorAt(at, *generator, masterGenerator, delta && masterGenerator);
        if (left > 1)
        {
            ++entry;
            if (nextMatches)
                ++next;
        }
    }
    // No steering generators.
    *at++ = 0;
    return at;
}

// Unlike LoadState, this makes no missing generators: it returns null if the body lacks a recorded
// one or if steering records follow. The fields, and perhaps some generators, are overwritten by
// then, so null means a partly loaded body, not an untouched one.
const u8* PhysicsComponent::LoadStateAt(const u8* at, const PhysicsComponent* master)
{
    at = LoadRecordAt<RecordMask<kRecordFields>>(*this, at, master);
    const u8 count = *at++;
    // The record names the generators in the order of the body's own container, and the
    // archetype's body has them in the same order: each is usually the next of a walk over
    // its container rather than a search.
    auto mine = mForceGenContainer.begin();
    auto theirs = master ? master->mForceGenContainer.begin() : mForceGenContainer.end();
    for (u8 i = 0; i < count; ++i)
    {
        s32 type = 0;
        MemoryPool::LoadAt(at, type);
        at += sizeof(s32);
        ForceGenerator* generator = nullptr;
        if (mine != mForceGenContainer.end() && mine->first == type)
            generator = mine->second;
        else
            generator = FindForceGen(type);
        const ForceGenerator* masterGenerator = nullptr;
        if (master && theirs != master->mForceGenContainer.end() && theirs->first == type)
            masterGenerator = theirs->second;
        else if (master)
            masterGenerator = master->FindForceGen(type);
        // Checked before anything of this generator is read, because LoadGeneratorAt casts both
        // pointers without a test.
        if (!generator || !generator->mPlainRecord || !HandledHere(type, generator) ||
            !HandledHere(type, masterGenerator))
            return nullptr;
        at = LoadGeneratorAt(at, *generator, masterGenerator);
        if (i + 1 == count)
            break;
        // The walk advances only after a match; otherwise it stays, ready to match a later type.
        if (mine != mForceGenContainer.end() && mine->first == type)
            ++mine;
        if (master && theirs != master->mForceGenContainer.end() && theirs->first == type)
            ++theirs;
    }
    // This byte is the number of steering generators. Anything but 0 means records follow that
    // this reader doesn't handle.
    if (*at++ != 0)
        return nullptr;
    return at;
}

// Overrides any mass the body had before, such as one copied in by CopyFrom, instead of keeping
// it.
void PhysicsComponent::RejectMass(const char* element, const std::string& text)
{
    const std::string archetype = mOwner ? mOwner->GetArchetypeName() : std::string();
    NOX_LOG(2) << "PhysicsComponent::ParseXMLElement | " << element << " \"" << text << "\" of archetype " << archetype
               << " is not a usable mass; the body is immovable" << std::endl;
    mInverseMass = 0.0f;
}

void PhysicsComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                       const tinyxml2::XMLElement* element)
{
    if (name == "InverseMass")
    {
        // 0 is the files' way of saying immovable; a negative or unreadable value is not.
        float value = 0.0f;
        if (!ParseXMLText(text, value) || !std::isfinite(value) || value < 0.0f)
            RejectMass("InverseMass", text);
        else
            mInverseMass = value;
    }
    else if (name == "Mass")
    {
        float value = 0.0f;
        // Zero is refused here though InverseMass accepts it, as it has no reciprocal. A mass of 4
        // is stored as 0.25.
        if (!ParseXMLText(text, value) || !std::isfinite(value) || value <= 0.0f)
            RejectMass("Mass", text);
        else if (std::fabs(value) > 0.001f)
            mInverseMass = 1.0f / value;
    }
    else if (name == "CanSleep")
    {
        // Only a readable 1 switches sleeping on; other numbers and unreadable text switch it off.
        int value = 0;
        const bool on = ParseXMLText(text, value) && value == 1;
        mFlags = static_cast<u8>(on ? (mFlags | NOX_PHYS_CAN_SLEEP) : (mFlags & ~NOX_PHYS_CAN_SLEEP));
    }
    else if (name == "IsAwake")
    {
    }
    else if (name == "ForceGen" || name == "SteerGen")
    {
        // The first attribute is taken whatever its name; SaveXML writes it as "Type".
        const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr;
        if (!attribute)
        {
            NOX_LOG(2) << "PhysicsComponent::ParseXMLElement | " << name << " without a type; it is skipped"
                       << std::endl;
            return;
        }
        const int type = EnumValue(attribute->Value());
        const tinyxml2::XMLElement* first = element->FirstChildElement();
        if (name == "ForceGen")
        {
            // A generator the body already has is updated in place, not replaced. An element
            // without children only makes sure that the generator exists.
            ForceGenerator* generator = GetOrAddForceGen(type);
            if (generator && first)
                generator->Load(first);
        }
        else
        {
            SteeringGenerator* generator = GetOrAddSteerGen(type);
            if (generator && first)
                generator->Load(first);
        }
    }
    else if (name == "FreezePosition" || name == "FreezeRotation")
    {
        glm::bvec3 flags(false);
        std::istringstream in(text);
        ReadBool3(in, flags);
        // A reference to the whole array, so the loop writes straight into the chosen member.
        // Values are stored as exactly 0 or 1 because SaveXML compares the raw bytes.
        u8(&target)[3] = name == "FreezePosition" ? mFreezePosition : mFreezeRotation;
        for (int axis = 0; axis < 3; ++axis)
            target[axis] = flags[axis] ? 1 : 0;
    }
    else
    {
        NOX_LOG(2) << "PhysicsComponent::ParseXMLElement | Invalid data" << std::endl;
    }
}

// The source must be a different PhysicsComponent: copying a body onto itself would destroy its
// generators before they are read. The resolver's pass and slot are not copied.
void PhysicsComponent::CopyFrom(const Component* source)
{
    const auto* s = static_cast<const PhysicsComponent*>(source);
    mFlags = s->mFlags;
    mVelocity = s->mVelocity;
    mInverseMass = s->mInverseMass;
    mLocalInertiaTensor = s->mLocalInertiaTensor;
    mWorldInertiaTensor = s->mWorldInertiaTensor;
    mAngularVelocity = s->mAngularVelocity;
    mForceAccum = s->mForceAccum;
    mLastVelocityChange = s->mLastVelocityChange;
    mSleepMotion = s->mSleepMotion;
    for (int axis = 0; axis < 3; ++axis)
    {
        mFreezePosition[axis] = s->mFreezePosition[axis];
        mFreezeRotation[axis] = s->mFreezeRotation[axis];
    }

    // Every body owns its own generators.
    DestroyForceGens();
    // Without a manager the body ends up with no generators, and a type the manager can't make is
    // left out.
    PhysicsManager* manager = Manager();
    for (const auto& entry : s->mForceGenContainer)
    {
        ForceGenerator* generator = manager ? manager->MakerForceGenerator(entry.first) : nullptr;
        if (!generator)
            continue;
        generator->CopyFrom(*entry.second);
        // Comes after the copy, so the plain-record flag reflects this generator's own class
        // whatever CopyFrom does.
        TakeForceGen(entry.first, *generator);
    }
    DestroySteerGens();
    for (const auto& entry : s->mSteerGenContainer)
    {
        SteeringGenerator* generator = manager ? manager->MakerSteerGenerator(entry.first) : nullptr;
        if (!generator)
            continue;
        generator->CopyFrom(*entry.second);
        mSteerGenContainer.emplace(entry.first, generator);
    }
}

// Writes the body as differences from its archetype's. The result is true only when the body is
// the archetype's own; false is no sign of failure, as elements may have been written. Without an
// archetype body nothing is written.
bool PhysicsComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const PhysicsComponent* archetype = master ? master->mPhysicsComponent : nullptr;
    if (!archetype)
        return false;
    // An archetype compared with itself never differs, so this flag forces out its freeze flags
    // and generators.
    const bool own = archetype == this;

    WriteXMLElementIfChanged<float>(element, document, "InverseMass", &PhysicsComponent::GetInverseMass, archetype,
                                    this);
    WriteXMLElementIfChanged<bool>(element, document, "CanSleep", &PhysicsComponent::CanSleep, archetype, this);

    // One differing axis is enough to write all three: {1, 0, 0} against {0, 0, 0} writes the full
    // triple, which ParseXMLElement reads back as a whole.
    const auto writeFlags = [&](const char* name, const u8(&flags)[3], const u8(&archetypeFlags)[3])
    {
        bool differs = false;
        for (int axis = 0; axis < 3; ++axis)
            differs = differs || flags[axis] != archetypeFlags[axis];
        if (own || differs)
            WriteXMLElement<glm::bvec3>(element, document, name,
                                        glm::bvec3(flags[0] != 0, flags[1] != 0, flags[2] != 0));
    };
    writeFlags("FreezePosition", mFreezePosition, archetype->mFreezePosition);
    writeFlags("FreezeRotation", mFreezeRotation, archetype->mFreezeRotation);

    // Generators this body has beyond its archetype's are not written.
    for (const auto& entry : archetype->mForceGenContainer)
    {
        const ForceGenerator* generator = FindForceGen(entry.first);
        if (!generator)
            continue;
        if (entry.first == NOX_FG_GRAVITY)
        {
            // The casts rely on the key: whatever is stored under NOX_FG_GRAVITY must be a
            // GravityForceGenerator.
            const auto* gravity = static_cast<const GravityForceGenerator*>(generator);
            const auto* base = static_cast<const GravityForceGenerator*>(entry.second);
            // Tested before the element is made, so an unchanged generator leaves no empty
            // ForceGen behind.
            if (own || !XMLValuesEqual(gravity->mGravity, base->mGravity))
            {
                tinyxml2::XMLElement* child =
                    AppendXMLElementWithAttribute(element, document, "ForceGen", "Type", "NOX_FG_GRAVITY");
                WriteXMLElementIfChanged<glm::vec3>(child, document, "Gravity", &GravityForceGenerator::GetGravity,
                                                    base, gravity);
            }
        }
        else if (entry.first == NOX_FG_DRAG)
        {
            const auto* drag = static_cast<const DragForceGenerator*>(generator);
            const auto* base = static_cast<const DragForceGenerator*>(entry.second);
            // If either coefficient differs, both are written, so the element describes the drag
            // completely.
            if (own || drag->mK1 != base->mK1 || drag->mK2 != base->mK2)
            {
                tinyxml2::XMLElement* child =
                    AppendXMLElementWithAttribute(element, document, "ForceGen", "Type", "NOX_FG_DRAG");
                WriteXMLElement<float>(child, document, "k1", drag->mK1);
                WriteXMLElement<float>(child, document, "k2", drag->mK2);
            }
        }
        else
        {
            NOX_LOG(2) << "PhysicsComponent::SaveXML() | forgot to add new force generator component, it wun be saved"
                       << std::endl;
        }
    }
    return own;
}

// The document owns the new element, so callers must not delete it. The parent has to belong to
// the same document, or tinyxml2 refuses the insertion.
tinyxml2::XMLElement* AppendXMLElementWithAttribute(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document,
                                                    const char* name, const char* attribute, const char* value)
{
    tinyxml2::XMLElement* child = document->NewElement(name);
    child->SetAttribute(attribute, value);
    parent->InsertEndChild(child);
    return child;
}

// SaveXML reaches an archetype's body through this pointer, so it must be set before the owner
// serves as master. The flag is for this exact class only, since a subclass may have more to
// record.
void PhysicsComponent::CacheInOwner(GameObject& owner)
{
    owner.mPhysicsComponent = this;
    mPlainRecord = IsExactly<PhysicsComponent>();
}
} // namespace nox
