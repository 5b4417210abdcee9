// A breakable box breaks by a hard blow, by a heavier body ramming it or at the touch of a
// blast, into eight dissolving pieces that share its mass and fly apart from the point of
// impact; nothing else breaks it, and breaking leaves the component pools as they were.
#include "game/setpieces/FractureComponent.h"

#include "core/MemoryPool.h"
#include "game/hazards/DeathDissolveComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Shader.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"
#include "support/SetPieceTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>

namespace
{
// Breaks boxes through contacts found in physics steps or through Fracture called with a hand-made
// contact, then examines the debris. ContactAt builds such a contact, Pieces counts live debris
// and InUse reads how many components of a type are taken from their pool. Debris lives on for
// some steps while it dissolves, so a test that breaks more than one box either waits until it is
// gone or counts from the number already there.
class FractureTest : public settest::SetPieceTest
{
protected:
    // Live pieces.
    int Pieces() const { return Count("BoxDebris.xml"); }

    // Objects the factory of T holds now.
    template <class T> static u32 InUse()
    {
        // The factories are stored by component type under a common base, so the cast is right
        // only because the index and the cast use the same T.
        auto* factory = static_cast<nox::Factory<nox::Component, T>*>(
            Objects().mComponentFactories[static_cast<int>(T::kComponentType)]);
        return factory->mAllocator->GetStats().mObjectsInUse;
    }

    // A contact of the owner (first body) at `point` with the normal `normal`.
    static nox::Contact ContactAt(const nox::GameObjectHandle& owner, const glm::vec3& point, const glm::vec3& normal)
    {
        // The second body is left unset, which stands for an impact with no other box involved. A
        // test that needs one fills it in.
        nox::Contact contact;
        contact.mBodies[0] = owner;
        contact.mContactPoint = point;
        contact.mContactNormal = normal;
        return contact;
    }
};
} // namespace

// A limit of 1e6 rules out a break by the blow itself, so those rows show the blast or the ramming
// alone. The same boulder at the same speed breaks the box or not depending on the name Hero, and
// another breakable does not break it even at speed 30. With a limit of 0 a drop of 0.1 is enough.
TEST_F(FractureTest, OnlyTheThreeTriggersBreakABox)
{
    const struct
    {
        const char* what;
        float limit;
        float height;      // of the box above the floor (0.5: resting)
        const char* other; // archetype of a second object, or null
        const char* name;  // of the second object
        glm::vec3 at;      // its position
        glm::vec3 velocity;
        int steps;
        bool broken;
    } cases[] = {
        {"resting on the floor", 6.0f, 0.5f, nullptr, "", glm::vec3(0.0f), glm::vec3(0.0f), 120, false},
        {"a limit of 0, landing", 0.0f, 0.6f, nullptr, "", glm::vec3(0.0f), glm::vec3(0.0f), 30, true},
        {"a blast, whatever the limit", 1e6f, 0.5f, "Blast.xml", "", glm::vec3(2.0f, 0.5f, 0.0f), glm::vec3(0.0f), 1,
         true},
        {"rammed by a heavier body", 1e6f, 0.5f, "Boulder.xml", "", glm::vec3(-1.2f, 0.5f, 0.0f),
         glm::vec3(6.0f, 0.0f, 0.0f), 20, true},
        {"rammed by the hero", 1e6f, 0.5f, "Boulder.xml", "Hero", glm::vec3(-1.2f, 0.5f, 0.0f),
         glm::vec3(6.0f, 0.0f, 0.0f), 20, false},
        {"rammed by another breakable", 1e6f, 0.5f, "Breakable.xml", "", glm::vec3(-1.2f, 0.5f, 0.0f),
         glm::vec3(30.0f, 0.0f, 0.0f), 20, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObjectHandle floor = Make("Floor.xml");
        nox::GameObjectHandle box = Make("Breakable.xml", glm::vec3(0.0f, c.height, 0.0f));
        box->GetComponent<FractureComponent>().SetFractureLimit(c.limit);
        nox::GameObjectHandle other;
        if (c.other)
        {
            other = Make(c.other, c.at, c.name);
            // Not each second object need have a body, so the velocity is set only where there is
            // one.
            if (other->mPhysicsComponent)
            {
                other->mPhysicsComponent->mVelocity = c.velocity;
                if (other->FindComponent<FractureComponent>())
                    other->GetComponent<FractureComponent>().SetFractureLimit(1e6f);
            }
        }
        // The count of played effects runs on through all rows, so each row compares with its own
        // start. A break is expected to play one effect per piece.
        const int played = Played("Fracture.xml");
        // The loop ends as soon as the box is gone, so the pieces are counted right after the
        // break, before they can dissolve.
        for (int i = 0; i < c.steps && box.IsValid(); ++i)
            PhysicsStep();
        EXPECT_EQ(!c.broken, box.IsValid());
        EXPECT_EQ(c.broken ? 8 : 0, Pieces());
        EXPECT_EQ(c.broken ? 8 : 0, Played("Fracture.xml") - played);
        for (nox::GameObjectHandle h : {floor, box, other})
            if (h.IsValid())
                Objects().DestroyObject(h);
        // Pieces counts debris from anywhere in the world, so the next row must not start until
        // the old pieces are gone.
        while (Pieces() > 0)
            Step();
    }
}

// Without a body neither the touch of a blast nor a direct call may break the statue. The step
// after the call gives a delayed removal time to show.
TEST_F(FractureTest, AnObjectWithoutABodyStaysWhole)
{
    nox::GameObjectHandle statue = Make("Statue.xml", glm::vec3(0.0f, 0.5f, 0.0f));
    Make("Blast.xml", glm::vec3(1.0f, 0.5f, 0.0f));
    PhysicsStep(3);
    EXPECT_TRUE(statue.IsValid());
    statue->GetComponent<FractureComponent>().Fracture(
        ContactAt(statue, glm::vec3(0.5f, 0.5f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    Step();
    EXPECT_TRUE(statue.IsValid());
    EXPECT_EQ(0, Pieces());
}

TEST_F(FractureTest, PiecesFillTheOctantsAndFlyFromTheImpact)
{
    nox::GameObjectHandle box = Make("Breakable.xml");
    box->mPhysicsComponent->mVelocity = glm::vec3(0.0f, 0.0f, 2.0f);
    // The body is switched off, yet its velocity must still be passed on to the pieces.
    box->mPhysicsComponent->mFlags = static_cast<u8>(box->mPhysicsComponent->mFlags & ~nox::NOX_PHYS_ENABLED);
    // The factor k turns the length of a piece's diagonal into its share of the mass. Here it is 1
    // / (0.866 x 8 x 0.5) = 0.2887.
    const float k = 1.0f / (glm::length(glm::vec3(0.5f)) * 8.0f * 0.5f);
    const glm::vec3 impact(0.5f, 0.2f, 0.0f);
    box->GetComponent<FractureComponent>().Fracture(ContactAt(box, impact, glm::vec3(1.0f, 0.0f, 0.0f)));
    // The handle is invalid straight after the call, with no step in between, so callers must not
    // touch the box after breaking it.
    EXPECT_FALSE(box.IsValid()) << "destroyed";
    ASSERT_EQ(8, Pieces());

    // Split at (0, 0.2, 0): the normal's own axis goes through the centre.
    int seen = 0;
    // The list also holds handles of dead objects and of other kinds, which are skipped before
    // anything is read from them.
    for (const auto& entry : mAll->mHandles)
    {
        const nox::GameObjectHandle& piece = entry.second;
        if (!piece.IsValid() || piece->GetArchetypeName() != "BoxDebris.xml")
            continue;
        // The three coordinates are mixed into one number that differs for each octant, for
        // example 0.25 + 3.5 - 25 = -21.25.
        SCOPED_TRACE(piece->mPosition.x + 10.0f * piece->mPosition.y + 100.0f * piece->mPosition.z);
        const glm::vec3 centre = piece->mPosition;
        const bool upper = centre.y > 0.2f;
        EXPECT_FLOAT_EQ(0.25f, std::abs(centre.x));
        // The cut at y = 0.2 divides the span from -0.5 to 0.5. The upper part is 0.3 high with
        // its centre at 0.35, the lower one 0.7 high with its centre at -0.15.
        EXPECT_FLOAT_EQ(upper ? 0.35f : -0.15f, centre.y);
        EXPECT_FLOAT_EQ(0.25f, std::abs(centre.z));
        const glm::vec3 halves(0.25f, upper ? 0.15f : 0.35f, 0.25f);
        // The debris model has a half size of 0.5, so the scale is the wanted half size divided by
        // that: 0.15 becomes 0.3.
        EXPECT_NEAR(0.0f, glm::length(piece->mScale - halves / 0.5f), 1e-5f);
        const glm::vec3 d = glm::normalize(centre - impact);
        // A piece keeps the box's velocity and gains a speed of 100 along the line from the impact
        // to its own centre.
        EXPECT_NEAR(0.0f, glm::length(piece->mPhysicsComponent->mVelocity - (glm::vec3(0.0f, 0.0f, 2.0f) + 100.0f * d)),
                    1e-3f);
        // The mass follows the diagonal and not the volume. An upper piece measures 0.5 x 0.3 x
        // 0.5 with a diagonal of 0.768, which gives 0.00222; a lower one has 0.995 and gets
        // 0.00287.
        EXPECT_NEAR(glm::length(2.0f * halves) * k * 0.01f, piece->mPhysicsComponent->GetMass(), 1e-6f);
        EXPECT_EQ(200, piece->mGraphicsComponent->GetColor().r) << "drawn like the box";
        ASSERT_NE(nullptr, piece->mGraphicsComponent->GetShader());
        EXPECT_EQ("Dissolve.xml", piece->mGraphicsComponent->GetShader()->mResourceName);
        ++seen;
    }
    // Without this count the loop would pass if it found no pieces at all.
    EXPECT_EQ(8, seen);
}

TEST_F(FractureTest, ABoxAgainstABoxSplitsAtTheCentreAndAnImmovableBoxSharesNoMass)
{
    // The other body a box: every piece meets at the centre.
    nox::GameObjectHandle box = Make("Breakable.xml", glm::vec3(10.0f, 0.0f, 0.0f));
    box->mPhysicsComponent->SetMass(0.0f); // immovable
    nox::GameObjectHandle crate = Make("Crate.xml", glm::vec3(11.0f, 0.0f, 0.0f));
    // The contact point lies off centre in y and z, so a split that followed it would put pieces
    // at heights other than 0.25 from the middle.
    nox::Contact contact = ContactAt(box, glm::vec3(10.5f, 0.3f, 0.1f), glm::vec3(-1.0f, 0.0f, 0.0f));
    // Setting the second body is what makes this a contact between two boxes.
    contact.mBodies[1] = crate;
    box->GetComponent<FractureComponent>().Fracture(contact);
    ASSERT_EQ(8, Pieces());
    for (const auto& entry : mAll->mHandles)
    {
        const nox::GameObjectHandle& piece = entry.second;
        if (!piece.IsValid() || piece->GetArchetypeName() != "BoxDebris.xml")
            continue;
        EXPECT_NEAR(0.25f, std::abs(piece->mPosition.y), 1e-6f);
        EXPECT_NEAR(0.25f, std::abs(piece->mPosition.x - 10.0f), 1e-6f);
        // A mass of 0 marks the box as immovable and leaves nothing to share out, so the pieces
        // keep the mass they were made with.
        EXPECT_EQ(0.5f, piece->mPhysicsComponent->GetMass()) << "the debris archetype's mass";
    }

    // A split on a face leaves a flat octant, which gets a half size of 0.3.
    nox::GameObjectHandle edge = Make("Breakable.xml", glm::vec3(-10.0f, 0.0f, 0.0f));
    // The eight pieces of the first box are still there, so the second break is counted from this
    // number.
    const int before = Pieces();
    edge->GetComponent<FractureComponent>().Fracture(
        ContactAt(edge, glm::vec3(-9.5f, 0.5f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(before + 8, Pieces());
    int flat = 0;
    for (const auto& entry : mAll->mHandles)
        if (entry.second.IsValid() && entry.second->GetArchetypeName() == "BoxDebris.xml" &&
            std::abs(entry.second->mScale.x - 0.3f / 0.5f) < 1e-6f)
            ++flat;
    EXPECT_EQ(4, flat);
}

// The counts are taken with the archetypes loaded and their first copies gone, so what is added
// later belongs to the box and its pieces alone.
TEST_F(FractureTest, ABreakLeavesTheComponentPoolsAsTheyWere)
{
    // The archetypes hold components of their own: loaded first.
    Objects().DestroyObject(Make("Breakable.xml"));
    Objects().DestroyObject(Make("BoxDebris.xml"));
    Step();
    const u32 graphics = InUse<nox::GraphicsComponent>();
    const u32 bodies = InUse<nox::PhysicsComponent>();
    const u32 colliders = InUse<nox::CollisionDetComponent>();
    const u32 fractures = InUse<FractureComponent>();
    const u32 dissolves = InUse<DeathDissolveComponent>();
    nox::GameObjectHandle box = Make("Breakable.xml");
    box->GetComponent<FractureComponent>().Fracture(
        ContactAt(box, glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    Step();
    // The box has already given its component back, which leaves the eight of the pieces. A box
    // that kept its own would show as nine.
    EXPECT_EQ(graphics + 8, InUse<nox::GraphicsComponent>());
    int steps = 0;
    // The limit of 100 steps makes the test fail, and not hang, if the pieces do not dissolve.
    while (Pieces() > 0 && steps++ < 100)
        Step();
    // One more step runs after the last piece is gone, before the pools are read.
    Step();
    EXPECT_EQ(0, Pieces()) << "the pieces dissolved";
    EXPECT_EQ(graphics, InUse<nox::GraphicsComponent>());
    EXPECT_EQ(bodies, InUse<nox::PhysicsComponent>());
    EXPECT_EQ(colliders, InUse<nox::CollisionDetComponent>());
    EXPECT_EQ(fractures, InUse<FractureComponent>());
    EXPECT_EQ(dissolves, InUse<DeathDissolveComponent>());
}

TEST_F(FractureTest, TheLimitAndTheImpactAreSettingsAndRecord)
{
    FractureComponent reader;
    reader.ParseXMLElement("FractureLimit", "12.5", nullptr);
    EXPECT_EQ(12.5f, reader.GetFractureLimit());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    // A tag the reader does not know is reported with the component's own message.
    reader.ParseXMLElement("BreakLimit", "3", nullptr);
    EXPECT_EQ(static_cast<int>(test::Boxes(1u)),
              test::BoxesContaining("FractureComponent::ParseXMLElement| Incorrect data for Fracture Component"));

    nox::GameObjectHandle box = Make("Breakable.xml");
    FractureComponent& fracture = box->GetComponent<FractureComponent>();
    const FractureComponent* master = box->mMaster->FindComponent<FractureComponent>();
    fracture.mImpact = 3.0f;
    nox::MemoryPool pool(64);
    fracture.SaveState(&pool, master, true);
    // The record is one byte of mask and four of the impact. The limit equals the archetype's and
    // takes no space.
    EXPECT_EQ(1 + 4, pool.mWritePos - pool.mBegin);
    // The value is wiped first, so the 3 read afterwards must come from the record.
    fracture.mImpact = 0.0f;
    pool.mReadPos = pool.mBegin;
    fracture.LoadState(&pool, master);
    EXPECT_EQ(3.0f, fracture.mImpact);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // SaveXML is not const, hence the cast. Saving the archetype against itself writes the limit
    // although nothing differs, and returns true.
    EXPECT_TRUE(const_cast<FractureComponent*>(master)->SaveXML(element, &document, box->mMaster));
    EXPECT_STREQ("6", element->FirstChildElement("FractureLimit")->GetText());
}
