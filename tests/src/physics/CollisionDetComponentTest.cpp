/*
 * Tests the collider component on spawned objects: flags read from text, binary state records, XML
 * saved against an archetype, and who holds the collision primitive. An object's mMaster is the
 * reference that both kinds of saving compare with. The helpers turn a saved component into a
 * string, count the primitives taken from a factory and feed a Primitive element to a collider.
 * Those counts are compared before and after a change, so a lost or needlessly replaced primitive
 * shows up.
 */
#include "physics/CollisionDetComponent.h"

#include "core/MemoryPool.h"
#include "support/PhysicsTestWorld.h"

#include <tinyxml2.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using glm::vec3;

class CollisionDetComponentTest : public phystest::PhysicsWorld
{
protected:
    // The element is linked into the document before the component writes into it. The printer
    // runs in compact mode, without line breaks or indents, so the result can be compared as one
    // exact string.
    static std::string SavedXML(nox::GameObject* object, nox::GameObject* master)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Object");
        document.InsertEndChild(root);
        object->mCollisionDetComponent->SaveComponentXML(root, &document, master);
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        return printer.CStr();
    }

    // Primitives of that kind currently taken from its factory.
    template <class Kind> static u32 InUse(int type)
    {
        // A slot holding a factory of another kind gives null here. The check is an EXPECT because
        // an ASSERT needs a void function; the 0 below then avoids reading through null.
        auto* factory =
            dynamic_cast<nox::Factory<nox::CollisionPrimitive, Kind>*>(physics()->mPrimitiveFactories.at(type));
        EXPECT_NE(nullptr, factory);
        return factory ? factory->mAllocator->GetStats().mObjectsInUse : 0;
    }

    static void ReadPrimitive(nox::CollisionDetComponent& collider, const char* xml)
    {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml));
        collider.ParseXMLElement("Primitive", "", document.RootElement());
    }
};
} // namespace

TEST_F(CollisionDetComponentTest, FlagsFromText)
{
    nox::CollisionDetComponent collider;
    EXPECT_EQ(0x05, collider.mFlags);
    EXPECT_EQ(nullptr, collider.mPrimitive);
    // The rows run in order on one collider, so each result builds on the one before. Resolve is
    // bit 0x04, Ethereal 0x08 and FakeAngularVelocity 0x10. Only "1" sets a bit here; "0", "2" and
    // "yes" clear it, so the last row is 0x19 - 0x08 = 0x11.
    const struct
    {
        const char* element;
        const char* text;
        u8 flags;
    } cases[] = {
        {"Resolve", "0", 0x01},
        {"Resolve", "1", 0x05},
        {"Resolve", "2", 0x01},
        {"Ethereal", "1", 0x09},
        {"FakeAngularVelocity", "1", 0x19},
        {"Ethereal", "yes", 0x11},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        collider.ParseXMLElement(c.element, c.text, nullptr);
        EXPECT_EQ(c.flags, collider.mFlags);
    }
    collider.ParseXMLElement("StaticFriction", "0.75", nullptr);
    collider.ParseXMLElement("Bounce", "1", nullptr);
    EXPECT_EQ(0.75f, collider.mStaticFriction);
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("Incorrect data for collision det component: Bounce\n"));
#endif
}

TEST_F(CollisionDetComponentTest, Records)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));
    nox::CollisionDetComponent& collider = *ball->mCollisionDetComponent;
    const nox::CollisionDetComponent& master = *ball->mMaster->mCollisionDetComponent;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A record opens with a mask byte naming the values that follow. Static friction is bit 0x02
    // and four bytes, so alone it makes 1 + 4 = 5; the other two bits add 5 more, 10 in all. 0.5
    // is the archetype's own friction, so the first row is the mask alone.
    const struct
    {
        const char* name;
        float staticFriction;
        bool delta;
        size_t size;
        u8 mask;
    } cases[] = {
        {"as its master", 0.5f, true, 1, 0x00},
        {"full", 0.5f, false, 10, 0x07},
        {"changed friction", 0.1f, true, 5, 0x02},
        {"a NaN is always written", nan, true, 5, 0x02},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        collider.mStaticFriction = c.staticFriction;
        nox::MemoryPool pool(64);
        collider.SaveState(&pool, &master, c.delta);
        ASSERT_EQ(c.size, static_cast<size_t>(pool.mWritePos - pool.mBegin));
        EXPECT_EQ(c.mask, *pool.mBegin);

        // Read back into another instance, which also brings its primitive to its owner.
        nox::GameObject* copy = Spawn("Ball.xml", vec3(7, 8, 9));
        // The copy was spawned elsewhere and is moved by hand, so its primitive has to be placed
        // by LoadState. That must work for the one-byte record too, which carries no values.
        copy->mPosition = vec3(1, 2, 3);
        copy->mCollisionDetComponent->LoadState(&pool, &master);
        EXPECT_EQ(std::isnan(c.staticFriction), std::isnan(copy->mCollisionDetComponent->mStaticFriction));
        EXPECT_EQ(vec3(1, 2, 3), copy->mCollisionDetComponent->mPrimitive->GetWorldPosition());
    }
}

TEST_F(CollisionDetComponentTest, WritingXMLAgainstTheArchetype)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));
    // Nothing differs from the archetype yet, so not even an empty Component element is written.
    EXPECT_EQ("<Object/>", SavedXML(ball, ball->mMaster));

    // Another shape than the archetype's: every value of it.
    ball->mCollisionDetComponent->SetPrimitiveType(NOX_PR_BOX);
    static_cast<nox::CollisionBox*>(ball->mCollisionDetComponent->mPrimitive)->mHalfSize = vec3(1, 2, 3);
    ball->mCollisionDetComponent->SetFlag(nox::NOX_COLL_ETHEREAL, true);
    // Both frictions and Resolve still match the archetype and are left out. The box cannot be
    // compared with the archetype's sphere, so even its zero offset is written.
    EXPECT_EQ("<Object><Component Type=\"NOX_CT_COLLISION\"><Ethereal>1</Ethereal>"
              "<Primitive Type=\"NOX_PR_BOX\"><OffsetTrans>0 0 0</OffsetTrans><HalfSize>1 2 3</HalfSize></Primitive>"
              "</Component></Object>",
              SavedXML(ball, ball->mMaster));

    // An archetype without a collider: nothing for the collider.
    nox::GameObject* heavy = Spawn("BadMass.xml", vec3(0.0f));
    heavy->AddComponent(NOX_CT_COLLISION);
    EXPECT_EQ("<Object/>", SavedXML(heavy, heavy->mMaster));

    // The archetype itself: every setting.
    EXPECT_EQ("<Object><Component Type=\"NOX_CT_COLLISION\"><StaticFriction>0.5</StaticFriction>"
              "<DynamicFriction>0.4</DynamicFriction><Resolve>1</Resolve><Ethereal>0</Ethereal>"
              "<FakeAngularVelocity>0</FakeAngularVelocity><Primitive Type=\"NOX_PR_SPHERE\">"
              "<OffsetTrans>0 0 0</OffsetTrans><Radius>0.5</Radius></Primitive></Component></Object>",
              SavedXML(ball->mMaster, ball->mMaster));
}

// A level's entry names the shape again with only what differs: the instance keeps its
// archetype's other values and its own primitive; nothing is lost from the factories.
TEST_F(CollisionDetComponentTest, RereadingOrCopyingTheSameShapeReusesThePrimitive)
{
    nox::GameObject* drifter = Spawn("Drifter.xml", vec3(0.0f));
    nox::CollisionDetComponent& collider = *drifter->mCollisionDetComponent;
    nox::CollisionPrimitive* held = collider.mPrimitive;
    const u32 capsules = InUse<nox::CollisionCapsule>(NOX_PR_CAPSULE);
    ReadPrimitive(collider, "<Primitive Type=\"NOX_PR_CAPSULE\"><Radius>0.75</Radius></Primitive>");
    ASSERT_EQ(held, collider.mPrimitive);
    const auto& capsule = static_cast<const nox::CollisionCapsule&>(*collider.mPrimitive);
    EXPECT_EQ(0.75f, capsule.mRadius);
    // Only the radius was in the element; half height and offset are still the archetype's.
    EXPECT_EQ(1.0f, capsule.mHalfHeight);
    EXPECT_EQ(0.5f, capsule.mOffsetMatrix[3].y);
    EXPECT_EQ(capsules, InUse<nox::CollisionCapsule>(NOX_PR_CAPSULE));

    // Copying over the same kind reuses it too; another kind gives the old one back.
    collider.CopyFrom(drifter->mMaster->mCollisionDetComponent);
    EXPECT_EQ(held, collider.mPrimitive);
    EXPECT_EQ(0.5f, capsule.mRadius);
    const u32 spheres = InUse<nox::CollisionSphere>(NOX_PR_SPHERE);
    // The capsule goes back to its factory here, so the reference taken above must not be read
    // after this line.
    ReadPrimitive(collider, "<Primitive Type=\"NOX_PR_SPHERE\"/>");
    EXPECT_EQ(capsules - 1, InUse<nox::CollisionCapsule>(NOX_PR_CAPSULE));
    EXPECT_EQ(spheres + 1, InUse<nox::CollisionSphere>(NOX_PR_SPHERE));
    EXPECT_EQ(NOX_PR_SPHERE, collider.mPrimitive->GetType());
    EXPECT_EQ(drifter->GetID(), collider.mPrimitive->mOwner.mID);
    collider.CopyFrom(drifter->mMaster->mCollisionDetComponent);
    EXPECT_EQ(spheres, InUse<nox::CollisionSphere>(NOX_PR_SPHERE));
    EXPECT_EQ(capsules, InUse<nox::CollisionCapsule>(NOX_PR_CAPSULE));

    // Without a type the element is skipped.
    ReadPrimitive(collider, "<Primitive><Radius>3</Radius></Primitive>");
    EXPECT_EQ(NOX_PR_CAPSULE, collider.mPrimitive->GetType());
}

TEST_F(CollisionDetComponentTest, UnboundPrimitiveIsReportedOncePerObject)
{
    nox::CollisionDetComponent loose;
    // With no object behind the component the primitive is still made, but an assertion is raised
    // and its owner ID stays 0.
    EXPECT_NE(nullptr, loose.MakePrimitive(NOX_PR_BOX));
    EXPECT_EQ((std::vector<std::string>{"obj"}), test::Caught().asserts);
    EXPECT_EQ(0u, loose.mPrimitive->mOwner.mID);

    // Placed into an object without being bound: the step asks every time, the
    // assertion comes once.
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));
    ball->mCollisionDetComponent->mPrimitive->mOwner = nox::GameObjectHandle();
    // Drops the earlier "obj" entry, so that the list compared below holds only what the five
    // steps raise.
    test::Caught().Clear();
    Step(5);
    EXPECT_EQ((std::vector<std::string>{"mObject && mID == mObject->GetID()"}), test::Caught().asserts);
}
