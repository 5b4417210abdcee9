/*
 * Checks how a physics body is read from XML text, copied from its archetype, put to sleep, saved
 * to bytes and loaded again, and written back as XML. Most tests spawn an object from an archetype
 * file, change the component's fields directly and use the object's mMaster as the reference for
 * differences. Two helpers turn a component into text or bytes, so whole outputs can be compared
 * exactly. Editor builds also check the error messages raised on the way.
 */
#include "physics/PhysicsComponent.h"

#include "core/MemoryPool.h"
#include "physics/ForceGenerator.h"
#include "physics/SteeringGenerator.h"
#include "support/PhysicsTestWorld.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
using glm::vec3;

class PhysicsComponentTest : public phystest::PhysicsWorld
{
protected:
    // The component's XML as the editor would write it for `object` against its master.
    static std::string SavedXML(nox::GameObject* object)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Object");
        document.InsertEndChild(root);
        // An object without a master is passed as its own reference. The archetype in the last
        // test relies on this and is expected to be written out in full.
        object->mPhysicsComponent->SaveComponentXML(root, &document, object->mMaster ? object->mMaster : object);
        // With no file given the printer writes to memory, and compact mode leaves out line breaks
        // and indentation, so the expected text can be one plain string.
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        // The text belongs to the printer; returning a std::string copies it before the printer is
        // destroyed.
        return printer.CStr();
    }

    // Saves the body into a fresh pool and returns just the bytes written, from the pool's start
    // to its write position. The 512 bytes are ample: the longest record in these tests takes 74.
    static std::vector<u8> Record(const nox::PhysicsComponent& body, const nox::PhysicsComponent* master, bool delta)
    {
        nox::MemoryPool pool(512);
        const_cast<nox::PhysicsComponent&>(body).SaveState(&pool, master, delta);
        return std::vector<u8>(pool.mBegin, pool.mWritePos);
    }
};
} // namespace

TEST_F(PhysicsComponentTest, ReadingSettings)
{
    nox::GameObject* object = Spawn("Puck.xml", vec3(0.0f));
    nox::PhysicsComponent& body = *object->mPhysicsComponent;
    // The cases run in order on one body, so each row expects what earlier rows left behind: the
    // 0.25 from the first row is still there after the tiny mass, and the 0 from the fourth lasts
    // to the end.
    const struct
    {
        const char* name;
        const char* element;
        const char* text;
        float inverseMass;
        u8 flags;
        u8 freeze[3];
    } cases[] = {
        {"mass", "Mass", "4", 0.25f, 0x03, {0, 0, 0}},
        {"tiny mass leaves it", "Mass", "0.0005", 0.25f, 0x03, {0, 0, 0}},
        {"inverse mass", "InverseMass", "0.5", 0.5f, 0x03, {0, 0, 0}},
        {"immovable by file", "InverseMass", "0", 0.0f, 0x03, {0, 0, 0}},
        {"may sleep", "CanSleep", "1", 0.0f, 0x07, {0, 0, 0}},
        {"2 is not 1", "CanSleep", "2", 0.0f, 0x03, {0, 0, 0}},
        {"awake is ignored", "IsAwake", "0", 0.0f, 0x03, {0, 0, 0}},
        {"one flag given", "FreezePosition", "1", 0.0f, 0x03, {1, 0, 0}},
        {"all three", "FreezePosition", "0 1 1", 0.0f, 0x03, {0, 1, 1}},
    };
    // Starts from a value the first row does not expect, so its 0.25, which is 1 / 4, must come
    // from the parsing.
    body.mInverseMass = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        body.ParseXMLElement(c.element, c.text, nullptr);
        EXPECT_EQ(c.inverseMass, body.mInverseMass);
        EXPECT_EQ(c.flags, body.mFlags);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(c.freeze[axis], body.mFreezePosition[axis]);
    }
    // The inverse mass is already 0 here and has to stay there; plain division would give 2000.
    body.SetMass(0.0005f);
    EXPECT_EQ(0.0f, body.mInverseMass);
    body.ParseXMLElement("Speed", "1", nullptr);
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("PhysicsComponent::ParseXMLElement | Invalid data\n"));
#endif
}

TEST_F(PhysicsComponentTest, UnusableMassFromAFileMakesTheBodyImmovable)
{
    // Covers zero, negative, infinite and not-a-number values as well as text that is no number,
    // spread over the two elements that set the mass.
    const char* const bad[][2] = {{"Mass", "0"},     {"Mass", "-3"},        {"Mass", "inf"},
                                  {"Mass", "heavy"}, {"InverseMass", "-1"}, {"InverseMass", "nan"}};
    for (const auto& entry : bad)
    {
        SCOPED_TRACE(std::string(entry[0]) + " " + entry[1]);
        // Cleared for each entry, and a new object is spawned, so the count of one message below
        // belongs to this value alone.
        test::Caught().Clear();
        nox::GameObject* object = Spawn("Puck.xml", vec3(0.0f));
        nox::PhysicsComponent& body = *object->mPhysicsComponent;
        body.ParseXMLElement(entry[0], entry[1], nullptr);
        EXPECT_EQ(0.0f, body.mInverseMass);
#if NOX_EDITOR
        ASSERT_EQ(1u, test::Caught().errorBoxes.size());
        EXPECT_NE(std::string::npos, test::Caught().errorBoxes[0].find("of archetype Puck.xml"));
#endif
    }
    // From an archetype file: the last value wins, and the body stays put under gravity.
    nox::GameObject* object = Spawn("BadMass.xml", vec3(0, 5, 0));
    // Without an active gravity the body would stay put whatever its mass, and the exact position
    // check after ten steps would prove nothing.
    object->mPhysicsComponent->GetOrAddForceGen(NOX_FG_GRAVITY)->mActive = 1;
    Step(10);
    EXPECT_EQ(vec3(0, 5, 0), object->mPosition);
}

TEST_F(PhysicsComponentTest, ArchetypeGeneratorsAreCopiedIntoEveryInstance)
{
    nox::GameObject* a = Spawn("Drifter.xml", vec3(0.0f));
    nox::GameObject* b = Spawn("Drifter.xml", vec3(0.0f));
    nox::PhysicsComponent& body = *a->mPhysicsComponent;
    ASSERT_EQ(2u, body.mForceGenContainer.size());
    ASSERT_EQ(1u, body.mSteerGenContainer.size());
    // Compares addresses: the two instances and the archetype must each hold their own generator,
    // or a change to one body would reach the others.
    EXPECT_NE(body.FindForceGen(NOX_FG_DRAG), b->mPhysicsComponent->FindForceGen(NOX_FG_DRAG));
    EXPECT_NE(body.FindForceGen(NOX_FG_DRAG), a->mMaster->mPhysicsComponent->FindForceGen(NOX_FG_DRAG));
    const auto* drag = static_cast<const nox::DragForceGenerator*>(body.FindForceGen(NOX_FG_DRAG));
    EXPECT_EQ(0.5f, drag->mK1);
    EXPECT_EQ(0.25f, drag->mK2);
    EXPECT_EQ(0, body.FindForceGen(NOX_FG_GRAVITY)->mActive);
    const auto* arrive = static_cast<const nox::ArriveSteeringGenerator*>(body.FindSteerGen(NOX_SG_ARRIVE));
    EXPECT_EQ(4.0f, arrive->mMaxSpeed);
    EXPECT_EQ(0, arrive->mActive);
    EXPECT_EQ(0.0f, body.mInverseMass - 0.5f);
    EXPECT_EQ(1, body.mFreezePosition[1]);

    // A generator asked for and missing is logged and added.
    EXPECT_EQ(nullptr, body.FindSteerGen(NOX_SG_SEEK));
    // The second instance is used so that emptying its generators leaves the first one alone.
    // GetForceGen then has to add the missing drag, where FindSteerGen above just returned null.
    nox::PhysicsComponent& other = *b->mPhysicsComponent;
    other.DestroyForceGens();
    EXPECT_NE(nullptr, other.GetForceGen(NOX_FG_DRAG));
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("PhysicsComponent::GetForceGen | Getting a forcegen that doesn't exist! ForceGen type: 1 "
                       "adding forcegen of the type...\n"));
#endif

    // Going to sleep stops the body at once; waking resets the sleep motion.
    body.mVelocity = vec3(3, 0, 0);
    // Set to a value other than 560, so the check after waking shows that SetAwake really reset
    // it.
    body.mSleepMotion = 1.0f;
    body.SetAwake(false);
    EXPECT_EQ(vec3(0.0f), body.mVelocity);
    body.SetAwake(true);
    EXPECT_EQ(560.0f, body.mSleepMotion);
}

TEST_F(PhysicsComponentTest, RecordLayoutAndRoundTrip)
{
    nox::GameObject* object = Spawn("Ball.xml", vec3(0.0f));
    nox::PhysicsComponent& body = *object->mPhysicsComponent;
    const nox::PhysicsComponent& master = *object->mMaster->mPhysicsComponent;

    // Equal to its master: an empty mask, then the gravity (count, type id, empty mask) and
    // no steering generator.
    EXPECT_EQ((std::vector<u8>{0, 0, 1, 0, 0, 0, 0, 0, 0}), Record(body, &master, true));

    // Full, with a gravity and a drag: mask, 39 bytes of fields, then the generators.
    body.GetOrAddForceGen(NOX_FG_DRAG);
    // The sizes add up to 74 bytes: 2 of mask, 39 of fields, a count, 18 for the gravity, 13 for
    // the drag, and a final zero count for the steering generators.
    const std::vector<u8> full = Record(body, &master, false);
    EXPECT_EQ(2u + 39u + 1u + (4u + 14u) + (4u + 9u) + 1u, full.size());
    // A full record sets 13 mask bits, eight in the first byte and five in the second.
    EXPECT_EQ(0xFF, full[0]);
    EXPECT_EQ(0x1F, full[1]);

    // Moving, asleep, frozen and with a drag its archetype lacks: written as a delta and
    // read into a fresh instance, it writes the same bytes again, with no assertion.
    body.mVelocity = vec3(1, -2, 3);
    body.mFlags = 0x05;
    body.mSleepMotion = 12.5f;
    body.mFreezeRotation[2] = 1;
    // 0.75 has an exact float form, so the loaded value can be compared with plain equality.
    static_cast<nox::DragForceGenerator*>(body.FindForceGen(NOX_FG_DRAG))->mK2 = 0.75f;
    for (bool delta : {true, false})
    {
        SCOPED_TRACE(delta ? "delta" : "full");
        nox::MemoryPool pool(512);
        body.SaveState(&pool, &master, delta);
        // Copied before loading, to compare with what the loaded body writes in turn.
        const std::vector<u8> bytes(pool.mBegin, pool.mWritePos);
        // The copy comes from the same archetype as the original, so fields that a delta leaves
        // out already hold the right values.
        nox::GameObject* copy = Spawn("Ball.xml", vec3(0.0f));
        copy->mPhysicsComponent->LoadState(&pool, &master);
        // Loading must consume exactly what was saved; a byte too few or too many would throw off
        // whatever is read next from the same pool.
        EXPECT_EQ(pool.mWritePos, pool.mReadPos);
        EXPECT_EQ(body.mVelocity, copy->mPhysicsComponent->mVelocity);
        EXPECT_EQ(0.75f,
                  static_cast<nox::DragForceGenerator*>(copy->mPhysicsComponent->FindForceGen(NOX_FG_DRAG))->mK2);
        EXPECT_EQ(bytes, Record(*copy->mPhysicsComponent, &master, delta));
    }
    EXPECT_TRUE(test::Caught().asserts.empty());

    // A body whose archetype has none: complete, and loadable without a master.
    nox::PhysicsComponent loose;
    loose.SetMass(3.0f);
    // A delta is asked for, but with no master to compare against the full 39 bytes of fields are
    // written. The last two bytes are the two generator counts, for 43 in all.
    const std::vector<u8> alone = Record(loose, nullptr, true);
    EXPECT_EQ(2u + 39u + 2u, alone.size());
}

TEST_F(PhysicsComponentTest, WritingXMLAgainstTheArchetype)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));
    // Equal to its archetype: nothing.
    EXPECT_EQ("<Object/>", SavedXML(ball));

    // Only the changed gravity, and the flag that differs.
    static_cast<nox::GravityForceGenerator*>(ball->mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY))->mGravity =
        vec3(0, -5, 0);
    ball->mPhysicsComponent->mFreezePosition[1] = 1;
    ball->mPhysicsComponent->GetOrAddForceGen(NOX_FG_DRAG); // not the archetype's: not written
    // One changed axis writes the whole FreezePosition triple, while settings equal to the
    // archetype's are left out. The added drag must not appear either.
    EXPECT_EQ("<Object><Component Type=\"NOX_CT_PHYSICS\"><FreezePosition>0 1 0</FreezePosition>"
              "<ForceGen Type=\"NOX_FG_GRAVITY\"><Gravity>0 -5 0</Gravity></ForceGen></Component></Object>",
              SavedXML(ball));

    // The archetype itself writes everything it has.
    EXPECT_EQ("<Object><Component Type=\"NOX_CT_PHYSICS\"><InverseMass>0.5</InverseMass><CanSleep>0</CanSleep>"
              "<FreezePosition>0 1 0</FreezePosition><FreezeRotation>0 0 0</FreezeRotation>"
              "<ForceGen Type=\"NOX_FG_GRAVITY\"><Gravity>0 -10 0</Gravity></ForceGen>"
              "<ForceGen Type=\"NOX_FG_DRAG\"><k1>0.5</k1><k2>0.25</k2></ForceGen></Component></Object>",
              SavedXML(Spawn("Drifter.xml", vec3(0.0f))->mMaster));
}
