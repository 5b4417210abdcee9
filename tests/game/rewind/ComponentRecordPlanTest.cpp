// The records the rewind's walk makes of a crate's components (graphics with its resource
// pointers, body, gravity and drag, collider, time component) are the same bytes whether
// their classes' plans make them or they are walked field by field, and reading one puts
// an object in the same state either way; every one of these classes has a plan.
#include "game/rewind/RewindRecords.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Material.h"
#include "objects/RecordPlan.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/RewindTestWorld.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <typeinfo>
#include <vector>

namespace
{
using rewindtest::RewindWorld;

// A NaN is unequal even to itself, so a field holding one counts as changed when compared by value
// and as unchanged when compared by bits. The plans and the walk have to decide alike.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The result of the search is dereferenced at once, so the object must have a body with a gravity
// generator.
nox::GravityForceGenerator& Gravity(nox::GameObject& o)
{
    return *static_cast<nox::GravityForceGenerator*>(o.mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY));
}

// Unlike the search for gravity, this adds the generator when it is missing, so even a call meant
// for reading can change the object and the body record that includes its generators.
nox::DragForceGenerator& Drag(nox::GameObject& o)
{
    return *static_cast<nox::DragForceGenerator*>(o.mPhysicsComponent->GetOrAddForceGen(NOX_FG_DRAG));
}

// One kind of record: how an object writes it at a plain position (against another
// object's component, or complete without one) and reads it back.
struct Kind
{
    const char* name;
    // A reference is enough: a type_info cannot be copied, and the one typeid names lives until
    // the program ends.
    const std::type_info& type;
    // Writes the record at the given position and returns the position just after it, from which
    // the test takes the record's length. The master may be null.
    std::function<u8*(nox::GameObject&, u8*, nox::GameObject*, bool)> save;
    // Returns the position after the last byte read, which must be the end that save returned for
    // the same record.
    std::function<const u8*(nox::GameObject&, const u8*, nox::GameObject*)> load;
};

// Each pair of functions turns a null master into a null component instead of reaching through it,
// so the way without a master can use the same functions. Gravity and drag are covered twice, on
// their own here and inside the body's record.
std::vector<Kind> Kinds()
{
    return {
        {"graphics", typeid(nox::GraphicsComponent),
         [](nox::GameObject& o, u8* at, nox::GameObject* m, bool delta)
         { return o.mGraphicsComponent->SaveStateAt(at, m ? m->mGraphicsComponent : nullptr, delta); },
         [](nox::GameObject& o, const u8* at, nox::GameObject* m)
         { return o.mGraphicsComponent->LoadStateAt(at, m ? m->mGraphicsComponent : nullptr); }},
        {"body, with its generators", typeid(nox::PhysicsComponent),
         [](nox::GameObject& o, u8* at, nox::GameObject* m, bool delta)
         { return o.mPhysicsComponent->SaveStateAt(at, m ? m->mPhysicsComponent : nullptr, delta); },
         [](nox::GameObject& o, const u8* at, nox::GameObject* m)
         { return o.mPhysicsComponent->LoadStateAt(at, m ? m->mPhysicsComponent : nullptr); }},
        {"gravity", typeid(nox::GravityForceGenerator),
         [](nox::GameObject& o, u8* at, nox::GameObject* m, bool delta)
         { return Gravity(o).SaveStateAt(at, m ? &Gravity(*m) : nullptr, delta); },
         [](nox::GameObject& o, const u8* at, nox::GameObject* m)
         { return Gravity(o).LoadStateAt(at, m ? &Gravity(*m) : nullptr); }},
        {"drag", typeid(nox::DragForceGenerator),
         [](nox::GameObject& o, u8* at, nox::GameObject* m, bool delta)
         { return Drag(o).SaveStateAt(at, m ? &Drag(*m) : nullptr, delta); },
         [](nox::GameObject& o, const u8* at, nox::GameObject* m)
         { return Drag(o).LoadStateAt(at, m ? &Drag(*m) : nullptr); }},
        {"collider", typeid(nox::CollisionDetComponent),
         [](nox::GameObject& o, u8* at, nox::GameObject* m, bool delta)
         { return o.mCollisionDetComponent->SaveStateAt(at, m ? m->mCollisionDetComponent : nullptr, delta); },
         [](nox::GameObject& o, const u8* at, nox::GameObject* m)
         { return o.mCollisionDetComponent->LoadStateAt(at, m ? m->mCollisionDetComponent : nullptr); }},
        {"time", typeid(TimeRewindComponent),
         [](nox::GameObject& o, u8* at, nox::GameObject* m, bool delta)
         { return FindTimeRewindComponent(o)->SaveStateAt(at, m ? FindTimeRewindComponent(*m) : nullptr, delta); },
         [](nox::GameObject& o, const u8* at, nox::GameObject* m)
         { return FindTimeRewindComponent(o)->LoadStateAt(at, m ? FindTimeRewindComponent(*m) : nullptr); }},
    };
}

// One static object serves every case, because the components keep only a pointer to it and it
// must outlive the crates that point there.
nox::Material& AMaterial()
{
    static nox::Material material;
    material.mResourceName = "Wide.xml";
    return material;
}

// Changes every recorded field of every component, by `step` (1 or 2 for two different
// states).
void ChangeEverything(nox::GameObject& o, int step)
{
    const float s = static_cast<float>(step);
    const u8 b = static_cast<u8>(step);
    nox::GraphicsComponent& g = *o.mGraphicsComponent;
    // Each of the four colours in this function varies in a different channel (red, green, blue,
    // and alpha in the saved rim colour), so a channel that is dropped or swapped shows up in one
    // of them.
    g.mColor = nox::Color{b, 2, 3, 4};
    g.mRimColor = nox::Color{5, b, 7, 8};
    g.mOutlineColor = nox::Color{9, 10, b, 12};
    g.mDissolveFactor = 0.5f * s;
    g.mDistortionScale = 3.0f * s;
    // Step 1 flips bit 1 (mask 2) and step 2 flips bits 0 and 1 (mask 3), so from the same start
    // the two states differ in bit 0.
    g.mFlags = static_cast<u8>(g.mFlags ^ (1 + step));
    nox::PhysicsComponent& p = *o.mPhysicsComponent;
    p.mVelocity = glm::vec3(1.0f, -2.0f, 3.0f) * s;
    p.mInverseMass = 0.25f * s;
    p.mFlags = static_cast<u8>(p.mFlags ^ nox::NOX_PHYS_AWAKE);
    p.mLastVelocityChange = glm::vec3(0.5f, 0.0f, -1.0f) * s;
    p.mSleepMotion = 3.0f * s;
    p.mFreezePosition[1] = b;
    p.mFreezeRotation[2] = b;
    Gravity(o).mGravity = glm::vec3(0.0f, -4.0f, 1.0f) * s;
    // 1 for step 1 and 0 for step 2; mGhost below alternates in the same way.
    Gravity(o).mActive = static_cast<u8>(step & 1);
    Drag(o).mK1 = 0.5f * s;
    Drag(o).mK2 = 0.125f * s;
    nox::CollisionDetComponent& c = *o.mCollisionDetComponent;
    // Step 1 flips mask 2 and step 2 mask 4, so the two states differ in both of these bits.
    c.mFlags = static_cast<u8>(c.mFlags ^ (step << 1));
    c.mStaticFriction = 0.9f * s;
    c.mDynamicFriction = 0.7f * s;
    TimeRewindComponent& t = *FindTimeRewindComponent(o);
    t.mGhost = step & 1;
    t.mTimeOffset = -12 * step;
    t.mLastMoved = 77 * step;
    t.mSavedRimColor = nox::Color{20, 30, 40, b};
    t.mSavedBlendingMode = 2 * step;
    t.mSavedDistortionScale = 0.75f * s;
}

struct Case
{
    const char* name;
    // Runs on two fresh crates before any record is made. It gets the master as well, because some
    // cases depend on what both sides hold.
    std::function<void(nox::GameObject& self, nox::GameObject& master)> change;
};

// The cases run from no difference at all to a difference in every field, then to the values where
// comparing floats by value and by bits disagree, and end with the resource pointer.
std::vector<Case> Cases()
{
    return {
        {"as the master", [](nox::GameObject&, nox::GameObject&) {}},
        {"moving", [](nox::GameObject& o, nox::GameObject&) { o.mPhysicsComponent->mVelocity.y -= 0.1f; }},
        {"every field differs", [](nox::GameObject& o, nox::GameObject&) { ChangeEverything(o, 1); }},
        {"NaNs in the object",
         [](nox::GameObject& o, nox::GameObject&)
         {
             o.mGraphicsComponent->mDissolveFactor = kNaN;
             o.mPhysicsComponent->mVelocity.z = kNaN;
             Gravity(o).mGravity.x = kNaN;
             Drag(o).mK2 = kNaN;
             o.mCollisionDetComponent->mDynamicFriction = kNaN;
             FindTimeRewindComponent(o)->mSavedDistortionScale = kNaN;
         }},
        {"NaNs in both",
         [](nox::GameObject& o, nox::GameObject& m)
         {
             // With the same NaN on both sides the bits agree but the values still compare
             // unequal. Whether such a field goes into the record must not depend on which way
             // makes it.
             o.mPhysicsComponent->mSleepMotion = m.mPhysicsComponent->mSleepMotion = kNaN;
             Gravity(o).mGravity.y = Gravity(m).mGravity.y = kNaN;
             o.mCollisionDetComponent->mStaticFriction = m.mCollisionDetComponent->mStaticFriction = kNaN;
             o.mGraphicsComponent->mDistortionScale = m.mGraphicsComponent->mDistortionScale = kNaN;
         }},
        {"-0 against 0",
         [](nox::GameObject& o, nox::GameObject& m)
         {
             // The reverse of the NaN case: 0 and -0 are equal as values but differ in the sign
             // bit. If one way compared values and the other bits, their records would differ
             // here.
             m.mPhysicsComponent->mVelocity.x = 0.0f;
             o.mPhysicsComponent->mVelocity.x = -0.0f;
             m.mCollisionDetComponent->mDynamicFriction = 0.0f;
             o.mCollisionDetComponent->mDynamicFriction = -0.0f;
             Drag(m).mK1 = 0.0f;
             Drag(o).mK1 = -0.0f;
             FindTimeRewindComponent(m)->mSavedDistortionScale = 0.0f;
             FindTimeRewindComponent(o)->mSavedDistortionScale = -0.0f;
         }},
        {"a flag and a byte between floats",
         [](nox::GameObject& o, nox::GameObject&)
         {
             // Only narrow fields change here, so whatever is packed after them in a record need
             // not start at a multiple of four bytes.
             FindTimeRewindComponent(o)->mGhost = !FindTimeRewindComponent(o)->mGhost;
             o.mPhysicsComponent->mFreezePosition[2] = 1;
             o.mGraphicsComponent->mFlags = static_cast<u8>(o.mGraphicsComponent->mFlags ^ 0x4);
             Gravity(o).mActive = 0;
         }},
        {"another material",
         [](nox::GameObject& o, nox::GameObject&) { o.mGraphicsComponent->mMaterial = &AMaterial(); }},
        {"the master's material differs",
         [](nox::GameObject& o, nox::GameObject& m)
         {
             // Here the object keeps its own material and the master's is exchanged, so the
             // difference comes from the master's side. The changed green adds an ordinary field
             // to the same record.
             m.mGraphicsComponent->mMaterial = &AMaterial();
             o.mGraphicsComponent->mColor.g = 99;
         }},
    };
}

class ComponentRecordPlanTest : public RewindWorld
{
protected:
    // The object's whole state as its complete record holds it, ID left out, with its
    // collider's world matrix.
    static std::vector<u8> State(nox::GameObject& object)
    {
        // 16384 bytes, room for the complete record of the whole object and not just of one
        // component.
        nox::MemoryPool pool(1 << 14);
        object.SaveState(&pool, false);
        // The first 4 bytes are the ID, which differs between any two crates and would make every
        // comparison fail.
        std::vector<u8> state(pool.mBegin + 4, pool.mWritePos);
        // The matrix is added as raw bytes, so two loads that agree in the recorded fields but
        // leave different collider matrices still compare as different. The object must have a
        // collider with a primitive.
        const u8* matrix = reinterpret_cast<const u8*>(&object.mCollisionDetComponent->mPrimitive->mWorldMatrix);
        state.insert(state.end(), matrix, matrix + sizeof(glm::mat4));
        return state;
    }

    // Each crate is spawned at the same place, so self and master start out alike and differ only
    // by what the case changes. A failed spawn is reported here but still returns null, so callers
    // have to check the pointer before using it.
    nox::GameObject* Crate()
    {
        nox::GameObject* crate = Spawn("Crate.xml", glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_NE(nullptr, crate);
        // Every crate has drag as well as gravity, so both generators' records are made.
        if (crate)
            Drag(*crate);
        return crate;
    }
};
} // namespace

// For every case, kind and way, one object is saved once by the walk and once by the plan into
// separate buffers. The walk's record is then loaded both ways into two more crates, whose whole
// states must match.
TEST_F(ComponentRecordPlanTest, RecordsAreTheWalksBytesAndReadAlike)
{
    if (!nox::WideRecordsSupported())
        std::printf("This processor lacks AVX-512 (F, BW, VL, VBMI, VBMI2) or BMI2: only the walk is checked.\n");
    MakeRewind();
    // The switch is global to the records code, so the former setting is kept here and put back at
    // the end for the tests that follow.
    const bool was = nox::UseWideRecords(true);
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.name);
        // A new pair for each case, so that no change from an earlier case, to the object or to
        // its master, carries over.
        nox::GameObject* self = Crate();
        nox::GameObject* master = Crate();
        ASSERT_TRUE(self && master);
        c.change(*self, *master);
        for (const Kind& kind : Kinds())
        {
            SCOPED_TRACE(kind.name);
            const struct
            {
                const char* name;
                nox::GameObject* master;
                bool delta;
            } ways[] = {
                {"against the master", master, true}, {"complete", master, false}, {"no master", nullptr, true}};
            // The second way has a master but asks for a complete record; the third asks for a
            // difference with nothing to compare against. Both saves and both loads get the same
            // master, since a record can be read only against what it was written against.
            for (const auto& way : ways)
            {
                SCOPED_TRACE(way.name);
                // Both buffers start out filled with the same byte and are compared over all 512,
                // so a wide store that spills past the record's end shows up even when the lengths
                // agree. The records must fit into this size.
                std::vector<u8> walked(512, 0xEE);
                std::vector<u8> wide(512, 0xEE);
                nox::UseWideRecords(false);
                const u8* const walkedEnd = kind.save(*self, walked.data(), way.master, way.delta);
                nox::UseWideRecords(true);
                const u8* const wideEnd = kind.save(*self, wide.data(), way.master, way.delta);
                ASSERT_NE(nullptr, walkedEnd);
                ASSERT_NE(nullptr, wideEnd);
                // The lengths are compared as distances from each buffer's start, because the end
                // pointers belong to different buffers.
                EXPECT_EQ(walkedEnd - walked.data(), wideEnd - wide.data());
                EXPECT_EQ(walked, wide) << "the same record, and nothing after it";

                // Two crates whose fields all differ from both read the record, one each way.
                nox::GameObject* viaWalk = Crate();
                // Both readers start from the same state, and step 2 differs from the step 1 state
                // that a case may have recorded. A field that one way sets and the other leaves
                // alone therefore keeps its old value in one crate only.
                nox::GameObject* viaWide = Crate();
                ASSERT_TRUE(viaWalk && viaWide);
                ChangeEverything(*viaWalk, 2);
                ChangeEverything(*viaWide, 2);
                nox::UseWideRecords(false);
                // Both loads read the walk's bytes, so a difference in the result can come only
                // from the reader and not from the record.
                EXPECT_EQ(walkedEnd, kind.load(*viaWalk, walked.data(), way.master));
                nox::UseWideRecords(true);
                EXPECT_EQ(walkedEnd, kind.load(*viaWide, walked.data(), way.master));
                // The whole object is compared and not just the component loaded, so a load that
                // disturbs something outside its own component is noticed too.
                EXPECT_EQ(State(*viaWalk), State(*viaWide)) << "read alike";
                // Six kinds in three ways make 36 of these crates in each case, so they are
                // destroyed as soon as they have been compared. Recycling waits until the case is
                // done.
                objects().DestroyObject(viaWalk);
                objects().DestroyObject(viaWide);
            }
        }
        objects().DestroyObject(self);
        objects().DestroyObject(master);
        objects().RecycleDestroyedObjects();
    }
    // The expected value is the processor's support itself: with it each class must have a plan,
    // and without it none may claim one. This keeps the comparisons above from passing merely
    // because both ways were the walk.
    for (const Kind& kind : Kinds())
        EXPECT_EQ(nox::WideRecordsSupported(), nox::HasWidePlan(kind.type)) << kind.name << " has a plan";
    nox::UseWideRecords(was);
}
