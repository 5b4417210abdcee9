// The step's walk writes and reads the records of the common kinds of object itself, at a
// plain position: the bytes it writes are those GameObject::SaveState writes, and what it
// reads leaves an object as GameObject::LoadState does, over a table of objects whose
// fields equal or differ from their archetype's; an object of another kind is left to the
// object's own record.
#include "game/rewind/RewindRecords.h"
#include "graphics/GraphicsComponent.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/RewindTestWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using rewindtest::RewindWorld;

class RewindRecordsAtTest : public RewindWorld
{
protected:
    static const nox::GameObject* MasterOf(const nox::GameObject& object)
    {
        return objects().FindMaster(object.mArchetypeHash);
    }

    // The record the object writes through a ring.
    static std::vector<u8> ThroughRing(nox::GameObject& object, bool delta)
    {
        nox::MemoryPool pool(1 << 14);
        object.SaveState(&pool, delta, MasterOf(object));
        return std::vector<u8>(pool.mBegin, pool.mWritePos);
    }

    // The record the walk writes in place; empty when it leaves the object to SaveState.
    static std::vector<u8> InPlace(nox::GameObject& object, bool delta)
    {
        std::vector<u8> buffer(RecordRoom(object), 0xEE);
        u8* const end = WriteObjectRecordAt(buffer.data(), object, MasterOf(object), delta);
        if (!end)
            return {};
        EXPECT_LT(static_cast<std::size_t>(end - buffer.data()), buffer.size());
        buffer.resize(static_cast<std::size_t>(end - buffer.data()));
        return buffer;
    }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Case
{
    const char* name;
    const char* archetype;
    std::function<void(nox::GameObject&)> change;
    // The walk writes and reads the record itself.
    bool inPlace;
};

std::vector<Case> Cases()
{
    return {
        {"as its archetype", "Crate.xml", [](nox::GameObject&) {}, true},
        {"moved and turned", "Crate.xml",
         [](nox::GameObject& o)
         {
             o.mPosition = glm::vec3(1.5f, -0.0f, kNaN);
             o.mOrientation = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
             o.mPhysicsComponent->mVelocity = glm::vec3(0.0f, -3.0f, 0.25f);
         },
         true},
        {"scaled, flagged and named", "Crate.xml",
         [](nox::GameObject& o)
         {
             o.mScale = glm::vec3(2.0f, 1.0f, 0.5f);
             o.mFlags |= 0x40;
             o.mNameHash = 0x1234u;
         },
         true},
        {"every component changed", "Crate.xml",
         [](nox::GameObject& o)
         {
             nox::GraphicsComponent& g = *o.mGraphicsComponent;
             g.mColor = nox::Color{1, 2, 3, 4};
             g.mRimColor = nox::Color{5, 6, 7, 8};
             g.mOutlineColor = nox::Color{9, 10, 11, 12};
             g.mDissolveFactor = 0.5f;
             g.mDistortionScale = kNaN;
             g.mFlags ^= 0x3;
             g.mMaterial = nullptr;
             nox::PhysicsComponent& p = *o.mPhysicsComponent;
             p.mInverseMass = 0.25f;
             p.mFlags ^= nox::NOX_PHYS_AWAKE;
             p.mLastVelocityChange = glm::vec3(0.5f, 0.0f, -1.0f);
             p.mSleepMotion = 3.0f;
             p.mFreezePosition[1] = 1;
             p.mFreezeRotation[2] = 1;
             auto* gravity = static_cast<nox::GravityForceGenerator*>(p.FindForceGen(NOX_FG_GRAVITY));
             gravity->mGravity = glm::vec3(0.0f, -4.0f, 1.0f);
             gravity->mActive = 0;
             nox::CollisionDetComponent& c = *o.mCollisionDetComponent;
             c.mFlags ^= 0x2;
             c.mStaticFriction = 0.9f;
             c.mDynamicFriction = -0.0f;
             TimeRewindComponent& t = *FindTimeRewindComponent(o);
             t.mGhost = true;
             t.mTimeOffset = -12;
             t.mLastMoved = 77;
             t.mSavedRimColor = nox::Color{20, 30, 40, 50};
             t.mSavedBlendingMode = 2;
             t.mSavedDistortionScale = 0.75f;
         },
         true},
        {"a drag generator its archetype lacks", "Crate.xml",
         [](nox::GameObject& o)
         {
             auto* drag = static_cast<nox::DragForceGenerator*>(o.mPhysicsComponent->GetOrAddForceGen(NOX_FG_DRAG));
             drag->mK1 = 0.5f;
         },
         true},
        {"no generators", "Keg.xml", [](nox::GameObject& o) { o.mPosition.x += 1.0f; }, true},
        {"a steering generator", "Crate.xml",
         [](nox::GameObject& o) { o.mPhysicsComponent->GetOrAddSteerGen(NOX_SG_SEEK); }, false},
        {"a component of another kind", "Ball.xml", [](nox::GameObject& o) { o.mPosition.y = 4.0f; }, false},
    };
}

// An object's whole state as far as a record and loading reach: its record without delta,
// the transform's bookkeeping and its collider's world matrix.
std::vector<u8> State(nox::GameObject& object)
{
    nox::MemoryPool pool(1 << 14);
    object.SaveState(&pool, false);
    std::vector<u8> state(pool.mBegin, pool.mWritePos);
    auto append = [&state](const void* at, std::size_t bytes)
    {
        const u8* const from = static_cast<const u8*>(at);
        state.insert(state.end(), from, from + bytes);
    };
    append(&object.mPrevPosition, sizeof(object.mPrevPosition));
    append(&object.mPrevOrientation, sizeof(object.mPrevOrientation));
    append(&object.mMaxScale, sizeof(object.mMaxScale));
    state.push_back(object.mWorldMatrixValid);
    state.push_back(object.mInvWorldMatrixValid);
    if (object.mCollisionDetComponent && object.mCollisionDetComponent->mPrimitive)
        append(&object.mCollisionDetComponent->mPrimitive->mWorldMatrix, sizeof(glm::mat4));
    return state;
}
// Reads `own`, a record the object's own SaveState wrote, into `viaLoad` through its
// LoadState and into `viaWalk` through the step's walk: both read it to its end, and the
// two objects come out alike but for their IDs.
void ExpectReadAlike(const std::vector<u8>& own, nox::GameObject& viaLoad, const nox::GameObject* loadMaster,
                     nox::GameObject& viaWalk, const nox::GameObject* walkMaster)
{
    nox::MemoryPool pool(1 << 14);
    std::memcpy(pool.mBegin, own.data(), own.size());
    pool.mReadPos = pool.mBegin + 8;
    viaLoad.LoadState(&pool, loadMaster);
    EXPECT_EQ(pool.mBegin + own.size(), pool.mReadPos);
    pool.mReadPos = pool.mBegin + 8;
    EXPECT_TRUE(ReadObjectRecord(pool, viaWalk, walkMaster));
    EXPECT_EQ(pool.mBegin + own.size(), pool.mReadPos) << "read to its end";
    std::vector<u8> loaded = State(viaLoad);
    std::vector<u8> walked = State(viaWalk);
    std::memset(loaded.data(), 0, 4);
    std::memset(walked.data(), 0, 4);
    EXPECT_EQ(loaded, walked);
}
} // namespace

TEST_F(RewindRecordsAtTest, RecordsInPlaceAreTheObjectsOwnBytesAndLoadAlike)
{
    MakeRewind();
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.name);
        nox::GameObject* object = Spawn(c.archetype, glm::vec3(1.0f, 2.0f, 3.0f));
        ASSERT_NE(nullptr, object);
        c.change(*object);
        for (bool delta : {true, false})
        {
            SCOPED_TRACE(delta ? "delta" : "complete");
            const std::vector<u8> own = ThroughRing(*object, delta);
            const std::vector<u8> written = InPlace(*object, delta);
            if (c.inPlace)
                EXPECT_EQ(own, written);
            else
                EXPECT_TRUE(written.empty()) << "left to the object";

            // Two fresh objects of the archetype take the record, one through the ring and
            // one through ReadObjectRecord; both read it to its end and end up alike.
            nox::GameObject* ring = Spawn(c.archetype, glm::vec3(-5.0f));
            nox::GameObject* read = Spawn(c.archetype, glm::vec3(-5.0f));
            ASSERT_NE(nullptr, ring);
            ASSERT_NE(nullptr, read);
            if (std::string(c.name) == "a steering generator")
            {
                ring->mPhysicsComponent->GetOrAddSteerGen(NOX_SG_SEEK);
                read->mPhysicsComponent->GetOrAddSteerGen(NOX_SG_SEEK);
            }
            ExpectReadAlike(own, *ring, MasterOf(*ring), *read, MasterOf(*read));
            objects().DestroyObject(ring);
            objects().DestroyObject(read);
        }
        objects().DestroyObject(object);
        objects().RecycleDestroyedObjects();
    }
}

namespace
{
// A collider of a subclass registered under the collider's type, recording one value more
// after its class's record: the walk, which knows only the class itself, must leave it to
// its own SaveState and LoadState.
class MarkedCollider : public nox::CollisionDetComponent
{
public:
    static constexpr u32 kMark = 0x4B52414Du;

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override
    {
        nox::CollisionDetComponent::SaveState(pool, master, delta);
        pool->Write(kMark);
    }
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override
    {
        nox::CollisionDetComponent::LoadState(pool, master);
        pool->Read(mReadMark);
    }

    u32 mReadMark = 0;
};
} // namespace

TEST_F(RewindRecordsAtTest, ComponentsOfASubclassRecordThemselves)
{
    nox::FactoryList<nox::Component>& factories = objects().mComponentFactories;
    delete factories[NOX_CT_COLLISION];
    factories.erase(NOX_CT_COLLISION);
    nox::AddFactory(new nox::Factory<nox::Component, MarkedCollider>(NOX_CT_COLLISION, 16), factories);

    TimeRewindManager& manager = MakeRewind();
    manager.Load();
    manager.Init();
    nox::GameObject* crate = Spawn("Crate.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(nullptr, crate);
    ASSERT_NE(nullptr, dynamic_cast<MarkedCollider*>(crate->mCollisionDetComponent));
    EXPECT_FALSE(crate->mCollisionDetComponent->mPlainRecord);
    EXPECT_TRUE(crate->mGraphicsComponent->mPlainRecord);
    EXPECT_TRUE(crate->mPhysicsComponent->mPlainRecord);
    EXPECT_TRUE(FindTimeRewindComponent(*crate)->mPlainRecord);
    EXPECT_TRUE(InPlace(*crate, true).empty()) << "left to the object";

    // The step holds the object's own record, the subclass's value included, and reading
    // it back goes through the subclass.
    crate->mPosition.x = 7.0f;
    manager.RewindSaving();
    const std::vector<u8> own = ThroughRing(*crate, true);
    RewindHistory& history = manager.GetHistory();
    u32 bytes = 0;
    const u8* recorded = history.FindRecord(history.Newest(), crate->mID, &bytes);
    ASSERT_NE(nullptr, recorded);
    EXPECT_EQ(own, std::vector<u8>(recorded, recorded + bytes));
    u8 mark[sizeof(MarkedCollider::kMark)];
    std::memcpy(mark, &MarkedCollider::kMark, sizeof(mark));
    EXPECT_NE(own.end(), std::search(own.begin(), own.end(), mark, mark + sizeof(mark)));

    nox::MemoryPool pool(1 << 14);
    std::memcpy(pool.mBegin, own.data(), own.size());
    pool.mReadPos = pool.mBegin + 8;
    crate->mPosition.x = 0.0f;
    EXPECT_TRUE(ReadObjectRecord(pool, *crate, MasterOf(*crate)));
    EXPECT_EQ(pool.mBegin + own.size(), pool.mReadPos) << "read to its end";
    EXPECT_EQ(7.0f, crate->mPosition.x);
    EXPECT_EQ(MarkedCollider::kMark, static_cast<MarkedCollider*>(crate->mCollisionDetComponent)->mReadMark);
    manager.Unload();
}

// A component whose fields all equal its archetype's records an empty mask, told by
// comparing its bytes at once: a NaN the archetype holds too still differs (and is
// written), a -0 where the archetype holds 0 still equals it (and is not), and reading the
// record puts back every field of the archetype's over whatever the object held.
TEST_F(RewindRecordsAtTest, RecordsOfComponentsAsTheirArchetypeAreEmptyAndReadBackTheArchetype)
{
    MakeRewind();
    nox::GameObject* crate = Spawn("Crate.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(nullptr, crate);
    nox::GameObject* master = const_cast<nox::GameObject*>(MasterOf(*crate));
    ASSERT_NE(nullptr, master);

    struct Variant
    {
        const char* name;
        std::function<void(nox::GameObject&, nox::GameObject&)> change;
    };
    const Variant variants[] = {
        {"as the archetype", [](nox::GameObject&, nox::GameObject&) {}},
        {"a NaN in both",
         [](nox::GameObject& o, nox::GameObject& m)
         {
             o.mGraphicsComponent->mDissolveFactor = m.mGraphicsComponent->mDissolveFactor = kNaN;
             o.mCollisionDetComponent->mStaticFriction = m.mCollisionDetComponent->mStaticFriction = kNaN;
             FindTimeRewindComponent(o)->mSavedDistortionScale = FindTimeRewindComponent(m)->mSavedDistortionScale =
                 kNaN;
         }},
        {"-0 against 0",
         [](nox::GameObject& o, nox::GameObject& m)
         {
             m.mCollisionDetComponent->mDynamicFriction = 0.0f;
             o.mCollisionDetComponent->mDynamicFriction = -0.0f;
             m.mGraphicsComponent->mDistortionScale = 0.0f;
             o.mGraphicsComponent->mDistortionScale = -0.0f;
         }},
    };
    for (const Variant& variant : variants)
    {
        SCOPED_TRACE(variant.name);
        variant.change(*crate, *master);
        const std::vector<u8> own = ThroughRing(*crate, true);
        EXPECT_EQ(own, InPlace(*crate, true));

        // Objects whose components all differ from the archetype read the record back,
        // one through the ring and one through ReadObjectRecord, and end up alike, with
        // the archetype's values.
        auto differing = [this]()
        {
            nox::GameObject* o = Spawn("Crate.xml", glm::vec3(-5.0f));
            o->mGraphicsComponent->mColor = nox::Color{9, 8, 7, 6};
            o->mGraphicsComponent->mDissolveFactor = 0.25f;
            o->mCollisionDetComponent->mStaticFriction = 0.125f;
            FindTimeRewindComponent(*o)->mLastMoved = 1234;
            static_cast<nox::GravityForceGenerator*>(o->mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY))->mGravity.y =
                3.0f;
            return o;
        };
        nox::GameObject* ring = differing();
        nox::GameObject* other = differing();
        ExpectReadAlike(own, *ring, master, *other, master);
        EXPECT_EQ(master->mGraphicsComponent->mColor, other->mGraphicsComponent->mColor);
        EXPECT_EQ(FindTimeRewindComponent(*master)->mLastMoved, FindTimeRewindComponent(*other)->mLastMoved);
        objects().DestroyObject(ring);
        objects().DestroyObject(other);
        objects().RecycleDestroyedObjects();
    }
}
