// A blast wakes and pushes every movable body it touches straight away from its centre, in
// every step of contact; a body on the blast's own centre goes straight up.
#include "game/setpieces/ExplosionForceComponent.h"

#include "physics/PhysicsComponent.h"
#include "support/SetPieceTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using ExplosionForceTest = settest::SetPieceTest;
} // namespace

// The push has a fixed strength of 40 and depends on direction alone. A crate at (3, 0, -4) is 5
// away, so its direction is (0.6, 0, -0.8) and its force (24, 0, -32), no weaker than for the one
// at distance 2. On the centre there is no direction to normalise, and the force goes up.
TEST_F(ExplosionForceTest, EveryMovableBodyIsPushedAwayFromTheCentre)
{
    const struct
    {
        const char* what;
        glm::vec3 at;
        u32 extraTypes;
        bool disabled;
        glm::vec3 force;
    } cases[] = {
        {"beside", glm::vec3(2.0f, 0.0f, 0.0f), 0, false, glm::vec3(40.0f, 0.0f, 0.0f)},
        {"diagonal", glm::vec3(3.0f, 0.0f, -4.0f), 0, false, glm::vec3(24.0f, 0.0f, -32.0f)},
        {"on the centre", glm::vec3(0.0f), 0, false, glm::vec3(0.0f, 40.0f, 0.0f)},
        {"cannot be pushed", glm::vec3(2.0f, 0.0f, 0.0f), GAME_GOT_CANNOT_PUSH, false, glm::vec3(0.0f)},
        {"body switched off", glm::vec3(2.0f, 0.0f, 0.0f), 0, true, glm::vec3(0.0f)},
    };
    nox::GameObjectHandle blast = Make("Blast.xml");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObjectHandle crate = Make("Crate.xml", c.at);
        // The extra type is added to the crate's own bits, so the rows with 0 leave it an ordinary
        // crate.
        crate->mTypeMask |= c.extraTypes;
        nox::PhysicsComponent& body = *crate->mPhysicsComponent;
        if (c.disabled)
            body.mFlags = static_cast<u8>(body.mFlags & ~nox::NOX_PHYS_ENABLED);
        // The body is put to sleep with no force on it, so whatever is found afterwards was done
        // by the one OnCollision call. A body that gets no push must also stay asleep.
        body.SetAwake(false);
        body.mForceAccum = glm::vec3(0.0f);
        blast->GetComponent<ExplosionForceComponent>().OnCollision(&crate);
        EXPECT_NEAR(c.force.x, body.mForceAccum.x, 1e-4f);
        EXPECT_NEAR(c.force.y, body.mForceAccum.y, 1e-4f);
        EXPECT_NEAR(c.force.z, body.mForceAccum.z, 1e-4f);
        EXPECT_EQ(c.force != glm::vec3(0.0f), body.IsAwake());
        Objects().DestroyObject(crate);
        Step();
    }

    // No other object, a gone one, or one without a body: nothing happens.
    ExplosionForceComponent& force = blast->GetComponent<ExplosionForceComponent>();
    // The other object may be a null pointer, a handle to nothing or a live object without a body.
    // Each takes a different way out before a body is touched.
    force.OnCollision(nullptr);
    nox::GameObjectHandle gone;
    force.OnCollision(&gone);
    nox::GameObjectHandle bodiless = Make("Rail.xml", glm::vec3(1.0f, 0.0f, 0.0f));
    force.OnCollision(&bodiless);
    // This confirms that the rail really has no body and was not given one.
    EXPECT_EQ(nullptr, bodiless->mPhysicsComponent);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Here the world finds the contact itself. Three steps give two pushes, each adding 20/60 to the
// speed, so the crate reaches about 0.667. The crate 20 away gets none, and the blast outlives its
// contacts.
TEST_F(ExplosionForceTest, ABlastInTheWorldDrivesTheCratesItOverlaps)
{
    nox::GameObjectHandle blast = Make("Blast.xml");
    nox::GameObjectHandle near = Make("Crate.xml", glm::vec3(2.0f, 0.0f, 0.0f));
    nox::GameObjectHandle far = Make("Crate.xml", glm::vec3(-20.0f, 0.0f, 0.0f));
    PhysicsStep(3);
    // A push found in one step drives the body in the next: two of 40 / 2 x 1/60 each.
    EXPECT_NEAR(2.0f * 20.0f / 60.0f, near->mPhysicsComponent->mVelocity.x, 1e-3f);
    EXPECT_EQ(0.0f, far->mPhysicsComponent->mVelocity.x);
    EXPECT_TRUE(blast.IsValid());
}

TEST_F(ExplosionForceTest, TheForceIsReadAndWrittenByTheConvention)
{
    nox::GameObjectHandle blast = Make("Blast.xml");
    nox::GameObject* master = blast->mMaster;
    EXPECT_EQ(40.0f, blast->GetComponent<ExplosionForceComponent>().GetForce());
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // False is the answer for an object that is not the archetype. It comes with no child here,
    // because the force still equals the archetype's.
    EXPECT_FALSE(blast->GetComponent<ExplosionForceComponent>().SaveXML(element, &document, master));
    EXPECT_EQ(nullptr, element->FirstChildElement()) << "as the archetype";
    // Once the force differs from the archetype's, the same call writes it.
    blast->GetComponent<ExplosionForceComponent>().SetForce(12.5f);
    blast->GetComponent<ExplosionForceComponent>().SaveXML(element, &document, master);
    ASSERT_NE(nullptr, element->FirstChildElement("Force"));
    EXPECT_STREQ("12.5", element->FirstChildElement("Force")->GetText());
    blast->GetComponent<ExplosionForceComponent>().ParseXMLElement("Loudness", "3", nullptr);
    EXPECT_TRUE(test::Caught().errorBoxes.empty()) << "other tags are ignored";
}
