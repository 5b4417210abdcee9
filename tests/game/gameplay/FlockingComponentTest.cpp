// Flock members steer by separation, cohesion, wander and alignment within one force budget,
// seek the stream gun's object in seek mode, turn away from their motion, draw their colour
// in a fixed order, keep to their own flock, and survive their flocks being cleared.
#include "game/gameplay/FlockingComponent.h"

#include "core/HashString.h"
#include "graphics/GraphicsComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/SetPieceTestWorld.h"

#include "platform/Random.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>

namespace
{
using FlockingTest = settest::SetPieceTest;

// Shortcut to the component under test. The rule flags, strengths and flock table are statics of
// its class, so a test that sets one changes it for every member at once.
FlockingComponent& Flocking(const nox::GameObjectHandle& handle)
{
    return handle->GetComponent<FlockingComponent>();
}

// The three steering rules without the seek bit, which a test adds by itself when it wants a
// target followed.
constexpr u32 kAllRules = FlockingComponent::kCohesion | FlockingComponent::kSeparation | FlockingComponent::kAlignment;
} // namespace

// Without neighbours no rule has anything to work on, and the member must leave the random
// generator alone as well, since an extra draw would shift every later random value of the game.
TEST_F(FlockingTest, ALoneMemberGetsNoSteeringUnlessItSeeks)
{
    FlockingComponent::sBehaviourFlags = kAllRules;
    nox::GameObjectHandle bird = Make("Bird.xml");
    Make("Bird.xml", glm::vec3(5.0f, 0.0f, 0.0f)); // beyond 2 x radius
    plat::SRand(3);
    EXPECT_EQ(glm::vec3(0.0f), Flocking(bird).CalculateSteering());
    EXPECT_TRUE(Flocking(bird).mNeighbours.empty());
    plat::SRand(3);
    // The first value after the seed. If steering draws nothing between the same seed and the next
    // call, that call gives this value again.
    const int next = plat::Rand();
    plat::SRand(3);
    Flocking(bird).CalculateSteering();
    EXPECT_EQ(next, plat::Rand()) << "not even wander drew";

    // Seek mode pulls it towards the held object at the seek strength.
    nox::GameObjectHandle held = Make("Crate.xml", glm::vec3(0.0f, 0.0f, 10.0f));
    // Both the target and the seek bit are needed: the handle says what to follow, the shared flag
    // turns following on.
    Flocking(bird).mSeekTarget = held;
    FlockingComponent::sBehaviourFlags |= FlockingComponent::kSeekTarget;
    const glm::vec3 seek = Flocking(bird).CalculateSteering();
    // The target lies straight along z, so the whole pull is in z and its size is the seek
    // strength itself.
    EXPECT_FLOAT_EQ(0.005f, seek.z);
    EXPECT_EQ(0.0f, seek.x);
}

// The budget limits the length of the sum, not the sum of the lengths. With 0.6 used along y the
// room is the root of 1 - 0.36, which is 0.8, so a force of 2 along x is cut to 0.8 and the total
// has length 1.
TEST_F(FlockingTest, TheBudgetCutsTheLastForceAndStopsTheRest)
{
    const struct
    {
        const char* what;
        glm::vec3 total, force;
        bool added;
        glm::vec3 after;
    } cases[] = {
        {"room for all", glm::vec3(0.0f), glm::vec3(0.6f, 0.0f, 0.0f), true, glm::vec3(0.6f, 0.0f, 0.0f)},
        {"cut to the room", glm::vec3(0.0f, 0.6f, 0.0f), glm::vec3(2.0f, 0.0f, 0.0f), true,
         glm::vec3(0.8f, 0.6f, 0.0f)},
        {"no room", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), false, glm::vec3(0.0f, 1.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        glm::vec3 total = c.total;
        // The total is changed in place, and the result says whether the force found any room. A
        // false result leaves the total as it was.
        EXPECT_EQ(c.added, FlockingComponent::AccumulateForce(total, c.force));
        EXPECT_NEAR(c.after.x, total.x, 1e-6f);
        EXPECT_NEAR(c.after.y, total.y, 1e-6f);
    }

    // Separation alone may use the whole budget: then no wander is drawn.
    FlockingComponent::sBehaviourFlags = kAllRules;
    // Strong enough for separation to overrun the budget by itself, which is what has to stop the
    // later forces.
    FlockingComponent::sSeparationMultiplier = 10.0f;
    nox::GameObjectHandle bird = Make("Bird.xml");
    Make("Bird.xml", glm::vec3(0.5f, 0.0f, 0.0f));
    plat::SRand(11);
    const int next = plat::Rand();
    plat::SRand(11);
    const glm::vec3 steering = Flocking(bird).CalculateSteering();
    EXPECT_EQ(next, plat::Rand());
    // A squared length of 1 shows that the push was cut to the budget, and the direction check
    // that follows shows that cutting kept its direction.
    EXPECT_NEAR(1.0f, glm::dot(steering, steering), 1e-5f);
    EXPECT_LT(steering.x, -0.999f) << "straight away from the neighbour";
}

TEST_F(FlockingTest, RulesAddInTheirOrderAndWanderDrawsThree)
{
    // One rule at a time, so that its share can be read straight from the sum.
    FlockingComponent::sBehaviourFlags = FlockingComponent::kCohesion;
    // The limit is kept squared, so 100 allows a force of length 10 and nothing is cut in this
    // test.
    FlockingComponent::sMaxForceSq = 100.0f;
    // Wander now adds nothing to the sum but still draws its random numbers, so the draws can be
    // counted apart from the force.
    FlockingComponent::sWanderMultiplier = 0.0f;
    nox::GameObjectHandle bird = Make("Bird.xml");
    nox::GameObjectHandle other = Make("Bird.xml", glm::vec3(1.0f, 0.0f, 0.0f));
    // Cohesion looks at positions only, so this velocity must not show in its result. It matters
    // for the alignment check below.
    other->mPhysicsComponent->mVelocity = glm::vec3(0.0f, 3.0f, 0.0f);
    plat::SRand(5);
    // Cohesion seeks the neighbours' centre at MaxSpeed; wander adds nothing here.
    const glm::vec3 steering = Flocking(bird).CalculateSteering();
    EXPECT_FLOAT_EQ(1.0f, steering.x);
    EXPECT_FLOAT_EQ(0.0f, steering.y);
    plat::SRand(5);
    for (int i = 0; i < 3; ++i)
        plat::Rand();
    // The fourth value after the seed, which is what must come next if steering used up exactly
    // three.
    const int afterWander = plat::Rand();
    plat::SRand(5);
    Flocking(bird).CalculateSteering();
    EXPECT_EQ(afterWander, plat::Rand()) << "one wander, three draws";

    // Alignment: the neighbours' mean heading minus this one's.
    FlockingComponent::sBehaviourFlags = FlockingComponent::kAlignment;
    bird->mPhysicsComponent->mVelocity = glm::vec3(0.0f, 0.0f, 0.0005f); // below 0.001: used as is
    // The rule is called on its own here, outside CalculateSteering, so the neighbour list is
    // filled by hand first.
    Flocking(bird).FindNeighbours();
    const glm::vec3 alignment = Flocking(bird).Alignment();
    // The neighbour's velocity of 0, 3, 0 counts as the heading 0, 1, 0. Less this bird's 0, 0,
    // 0.0005 that gives 0, 1, -0.0005; a normalised own heading would have given -1 in z.
    EXPECT_FLOAT_EQ(1.0f, alignment.y);
    EXPECT_FLOAT_EQ(-0.0005f, alignment.z);
}

// The settings are parsed into statics, so a bit set by one reader stays set for all, and a later
// 0 does not take it away.
TEST_F(FlockingTest, AFalseRuleLeavesItsBitAndSharedValuesReachEveryFlock)
{
    FlockingComponent reader;
    // The steps build on each other and start from no flags: 1 after cohesion, 3 with separation,
    // 7 with alignment. Both spellings of the separation tag reach the same bit.
    const struct
    {
        const char* tag;
        const char* text;
        u32 flags;
    } steps[] = {
        {"Cohesion", "1", 1},   {"Cohesion", "0", 1},  {"Seperation", "1", 3},
        {"Separation", "0", 3}, {"Alignment", "0", 3}, {"Alignment", "1", 7},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.tag) + " " + step.text);
        reader.ParseXMLElement(step.tag, step.text, nullptr);
        EXPECT_EQ(step.flags, FlockingComponent::sBehaviourFlags);
    }
    reader.ParseXMLElement("Radius", "3.5", nullptr);
    reader.ParseXMLElement("WanderJitter", "0.25", nullptr);
    reader.ParseXMLElement("Flock", "night birds", nullptr);
    // A tag the component does not know passes without an error box, as checked below.
    reader.ParseXMLElement("Unknown", "1", nullptr);
    EXPECT_EQ(3.5f, FlockingComponent::sRadius);
    EXPECT_EQ(0.25f, FlockingComponent::sWanderJitter);
    EXPECT_EQ("night birds", reader.mFlock);
    // The hash is kept beside the name because the flock table is keyed by it, so the two must
    // change together.
    EXPECT_EQ(HashString("night birds"), reader.mFlockHash);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    nox::GameObjectHandle bird = Make("Bird.xml");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // An instance reports nothing to save. The archetype's own component reports true, yet writes
    // no child elements.
    EXPECT_FALSE(Flocking(bird).SaveXML(element, &document, bird->mMaster));
    EXPECT_TRUE(bird->mMaster->FindComponent<FlockingComponent>()->SaveXML(element, &document, bird->mMaster));
    EXPECT_EQ(nullptr, element->FirstChildElement());
}

TEST_F(FlockingTest, TheLookBasisIsOrthonormalAndFacesAwayFromTheMotion)
{
    // Straight up and straight down are included because a basis built from a cross product with
    // the vertical would collapse there.
    const glm::vec3 headings[] = {glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(glm::vec3(1.0f, 2.0f, -3.0f))};
    for (const glm::vec3& z : headings)
    {
        SCOPED_TRACE(z.x + 10.0f * z.y + 100.0f * z.z);
        const glm::mat3 basis = FlockingComponent::BuildLookBasis(z);
        EXPECT_NEAR(0.0f, glm::length(basis[2] - z), 1e-6f);
        // The first axis crossed with the second gives the third, so the basis is right-handed and
        // can be turned into a quaternion.
        EXPECT_NEAR(0.0f, glm::length(glm::cross(basis[0], basis[1]) - basis[2]), 1e-5f);
        EXPECT_NEAR(1.0f, glm::length(basis[0]), 1e-6f);
        EXPECT_NEAR(0.0f, glm::dot(basis[0], basis[1]), 1e-6f);
    }

    // A bird flying straight up turns its third axis straight down.
    FlockingComponent::sSlerp = false;
    nox::GameObjectHandle bird = Make("Bird.xml");
    bird->mPhysicsComponent->mVelocity = glm::vec3(0.0f, 4.0f, 0.0f);
    Flocking(bird).Update();
    const glm::mat3 turned = glm::mat3_cast(bird->mOrientation);
    EXPECT_NEAR(0.0f, glm::length(turned[2] - glm::vec3(0.0f, -1.0f, 0.0f)), 1e-5f);
    EXPECT_FALSE(std::isnan(bird->mOrientation.w));

    // With interpolation on it turns by a twentieth at a time.
    FlockingComponent::sSlerp = true;
    nox::GameObjectHandle slow = Make("Bird.xml");
    // Moving along -x means the third axis aims at +x, which is the heading the target basis below
    // is built from.
    slow->mPhysicsComponent->mVelocity = glm::vec3(-1.0f, 0.0f, 0.0f);
    Flocking(slow).Update();
    const glm::quat target = glm::quat_cast(FlockingComponent::BuildLookBasis(glm::vec3(1.0f, 0.0f, 0.0f)));
    // The bird starts unturned, so after one Update its own angle is a twentieth of the target's.
    EXPECT_NEAR(0.05f * glm::angle(target), glm::angle(slow->mOrientation), 1e-3f);
}

TEST_F(FlockingTest, FlocksKeepApartAndTheirMembersTakeAColourInOrder)
{
    plat::SRand(77);
    // The colour is drawn while the bird is made, so the seed has to be set before this call and
    // set again to replay the draws.
    nox::GameObjectHandle a1 = Make("Bird.xml");
    plat::SRand(77);
    const float u1 = plat::Rand() / 32767.0f;
    const float u2 = plat::Rand() / 32767.0f;
    const float u3 = plat::Rand() / 32767.0f;
    const nox::Color colour = a1->mGraphicsComponent->GetColor();
    // The draws go to blue, green and red in that order. Blue stays below about 26, while green
    // and red lie between about 102 and 204. Changing the order would give other colours for the
    // same seed.
    EXPECT_EQ(static_cast<u8>(0.1f * u1 * 255.0f), colour.b);
    EXPECT_EQ(static_cast<u8>(0.4f * (u2 + 1.0f) * 255.0f), colour.g);
    EXPECT_EQ(static_cast<u8>(0.4f * (u3 + 1.0f) * 255.0f), colour.r);
    EXPECT_EQ(255, colour.a);

    nox::GameObjectHandle a2 = Make("Bird.xml", glm::vec3(0.5f, 0.0f, 0.0f));
    // Nearer to the first bird than its flock mate is, so only the flock's name can keep it out of
    // the neighbours.
    nox::GameObjectHandle b = Make("OtherBird.xml", glm::vec3(0.2f, 0.0f, 0.0f));
    Flocking(a1).FindNeighbours();
    ASSERT_EQ(1u, Flocking(a1).mNeighbours.size());
    EXPECT_EQ(a2.GetID(), Flocking(a1).mNeighbours[0].GetID());
    Flocking(b).FindNeighbours();
    EXPECT_TRUE(Flocking(b).mNeighbours.empty());
    EXPECT_EQ(2u, FlockingComponent::sFlocks.size());
    EXPECT_EQ(2u, FlockingComponent::sFlocks[HashString("default")].Size());
}

TEST_F(FlockingTest, MembersOutliveTheirFlocksAndJoinAgainAtInit)
{
    FlockingComponent::sBehaviourFlags = kAllRules;
    nox::GameObjectHandle a1 = Make("Bird.xml");
    nox::GameObjectHandle a2 = Make("Bird.xml", glm::vec3(0.5f, 0.0f, 0.0f));
    // Takes the groups away while their members still live, so the steps that follow run members
    // that belong to no group.
    FlockingComponent::ClearFlocks();
    Step(3);
    EXPECT_EQ(glm::vec3(0.0f), Flocking(a1).CalculateSteering());
    EXPECT_TRUE(Flocking(a1).mNeighbours.empty());
    // Looking up a flock that is gone must not create an empty entry in the table.
    EXPECT_TRUE(FlockingComponent::sFlocks.empty()) << "steering made no group";

    // Init is what puts a member into its group, so after a clear each member has to go through it
    // again.
    Flocking(a1).Init();
    Flocking(a2).Init();
    EXPECT_NE(glm::vec3(0.0f), Flocking(a1).CalculateSteering());
    EXPECT_EQ(1u, Flocking(a1).mNeighbours.size());

    // A destroyed member leaves its group at the next purge.
    Objects().DestroyObject(a2);
    Step();
    // The group may hold the dead handle until it is purged; after the step and this call only the
    // living member is counted.
    Flocking(a1).CalculateSteering();
    EXPECT_EQ(1u, FlockingComponent::sFlocks[HashString("default")].Size());

    // Only an archetype's component clears the flocks when it goes.
    {
        // The inner blocks let each component be destroyed at a chosen moment. Its owner is set by
        // hand, since the owner decides whether the flocks are cleared.
        FlockingComponent instance;
        instance.mOwner = a1.mObject;
    }
    EXPECT_EQ(1u, FlockingComponent::sFlocks.size());
    {
        FlockingComponent archetype;
        archetype.mOwner = a1->mMaster;
    }
    EXPECT_TRUE(FlockingComponent::sFlocks.empty());
}

TEST_F(FlockingTest, AMemberIsPushedByItsSteeringAndWoken)
{
    FlockingComponent::sBehaviourFlags = FlockingComponent::kSeparation;
    FlockingComponent::sWanderMultiplier = 0.0f;
    nox::GameObjectHandle bird = Make("Bird.xml");
    Make("Bird.xml", glm::vec3(0.0f, 0.0f, 1.0f));
    nox::PhysicsComponent& body = *bird->mPhysicsComponent;
    // Asleep and with an empty force sum, so both the waking and the whole force read below come
    // from this one Update.
    body.SetAwake(false);
    body.mForceAccum = glm::vec3(0.0f);
    // Called directly instead of through a world step, so that the force sum is read right after
    // the component has added to it.
    Flocking(bird).Update();
    EXPECT_TRUE(body.IsAwake());
    // The neighbour is one unit away along +z, so separation pushes along -z, and with wander at
    // zero nothing else is mixed in.
    EXPECT_FLOAT_EQ(-1.0f, body.mForceAccum.z);
}
