// The physics as the running game drives it: a state's step, attachment trees and the
// placement of attached children.
#include "objects/AttachmentComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "states/GameState.h"
#include "support/PhysicsTestWorld.h"

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace
{
using glm::vec3;
using nox::GameObject;
using nox::GameObjectHandle;

// The identity rotation; the real part comes first in this constructor.
const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);

// Notes the owner's height in each object pass.
class HeightRecorder : public nox::Component
{
public:
    static constexpr int kComponentType = 41;
    HeightRecorder() : Component(kComponentType) {}

    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void CopyFrom(const nox::Component*) override {}
    bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, GameObject*) override { return false; }
    // Update and PostUpdate write to the same list with different words, so it shows both the
    // order of the passes and how far the owner moved between them.
    void Update() override { seen.push_back("update " + std::to_string(mOwner->mPosition.y)); }
    void PostUpdate() override { seen.push_back("postupdate " + std::to_string(mOwner->mPosition.y)); }

    std::vector<std::string> seen;
};

class BareState : public nox::GameState
{
public:
    BareState() : nox::GameState("Nowhere.xml", kGameplay) {}
    void OnLevelComplete(const std::string&) override {}
};

class PhysicsWiringTest : public phystest::PhysicsWorld
{
protected:
    void SetUp() override
    {
        PhysicsWorld::SetUp();
        nox::AddFactory(new nox::Factory<nox::Component, HeightRecorder>(HeightRecorder::kComponentType, 4),
                        objects()->mComponentFactories);
    }

    // Pairs an object with its own ID, the form in which attachments and groups take objects.
    static GameObjectHandle HandleOf(GameObject* object) { return GameObjectHandle(object->GetID(), object); }
    static nox::AttachmentComponent& Attachments(GameObject* object) { return *object->mAttachmentComponent; }

    // Writing the position directly leaves the cached world matrix and its inverse as they were.
    // Both are marked invalid here, or a child would be placed from where its carrier used to be.
    static void Move(GameObject& object, const vec3& position)
    {
        object.mPosition = position;
        object.mWorldMatrixValid = 0;
        object.mInvWorldMatrixValid = 0;
    }
};
} // namespace

// The state works on a collection level of its own: the stack is pushed before the state is made
// and popped after the inner scope has destroyed it.
TEST_F(PhysicsWiringTest, StateStepRunsThePhysicsBetweenTheObjectPasses)
{
    nox::GameObjectCollectionManager::Instance()->PushStack();
    {
        BareState state;
        // Made while the state exists, so that the objects find their way into its physics group,
        // as the two asserts below confirm. The scenery lies 25 units below the ball and cannot be
        // reached in one step.
        GameObjectHandle ball = objects()->MakeInstanceAt("Ball.xml", vec3(0, 5, 0), kUnturned);
        GameObjectHandle scenery = objects()->MakeInstanceAt("Block.xml", vec3(0, -20, 0), kUnturned);
        auto* recorder = static_cast<HeightRecorder*>(ball->AddComponent(HeightRecorder::kComponentType));
        ASSERT_TRUE(state.mPhysicsObjects.Find(ball.mID).IsValid());
        ASSERT_TRUE(state.mPhysicsObjects.Find(scenery.mID).IsValid());

        state.Update();
        const float fallen = ball->mPosition.y;
        EXPECT_LT(fallen, 5.0f);
        // The velocity of exactly one step, -0.167: a single Update must not run the physics
        // twice.
        EXPECT_NEAR(-10.0f / 60.0f, ball->mPhysicsComponent->mVelocity.y, 1e-6f);
        EXPECT_EQ(vec3(0, fallen, 0), ball->mCollisionDetComponent->mPrimitive->GetWorldPosition());
        // One step drops the ball by 0.5 * 10 / 3600 = 0.00139, so the texts read 5.000000 and
        // 4.998611. The six decimals of to_string are enough to tell them apart.
        const std::vector<std::string> expected = {"update " + std::to_string(5.0f),
                                                   "postupdate " + std::to_string(fallen)};
        EXPECT_EQ(expected, recorder->seen);
        state.UnInit();
    }
    nox::GameObjectCollectionManager::Instance()->PopStack();
}

TEST_F(PhysicsWiringTest, ObjectsOfOneAttachmentTreeNeverTouch)
{
    // The carrier hangs 30 units below and touches nothing, so it can join the others into a tree
    // without adding contacts of its own.
    GameObject* carrier = Spawn("Block.xml", vec3(0, -30, 0));
    GameObject* left = Spawn("Crate.xml", vec3(0.0f));
    GameObject* right = Spawn("Crate.xml", vec3(0.5f, 0, 0));
    GameObject* stranger = Spawn("Puck.xml", vec3(-0.7f, 0, 0));
    // Generates the contacts afresh and gives each as (smaller ID, larger ID), so the tests need
    // not care which body a contact names first.
    auto pairs = [this]()
    {
        physics()->ClearContacts();
        physics()->GenerateContacts(mGroup);
        std::vector<std::pair<u32, u32>> found;
        for (const nox::Contact* contact : physics()->GetContactRegistry().GetContacts())
            found.emplace_back(std::min(contact->mBodies[0].mID, contact->mBodies[1].mID),
                               std::max(contact->mBodies[0].mID, contact->mBodies[1].mID));
        return found;
    };
    const auto leftRight = std::make_pair(left->GetID(), right->GetID());
    const auto leftStranger = std::make_pair(left->GetID(), stranger->GetID());
    // The left crate spans x from -0.5 to 0.5, the right one 0 to 1 and the puck -1.2 to -0.2. The
    // left crate therefore meets both others, while the puck and the right crate stay 0.2 apart.
    EXPECT_EQ((std::vector<std::pair<u32, u32>>{leftRight, leftStranger}), pairs());

    // Hung below one carrier, the two crates share a root: only the stranger touches.
    Attachments(carrier).Attach(HandleOf(left), 1u);
    Attachments(carrier).Attach(HandleOf(right), 1u);
    EXPECT_EQ((std::vector<std::pair<u32, u32>>{leftStranger}), pairs());
    EXPECT_TRUE(physics()->AreAttached(*left, *right));
    EXPECT_FALSE(physics()->AreAttached(*left, *stranger));

    // A grandchild belongs to the same tree.
    Attachments(left).Attach(HandleOf(stranger), 1u);
    // The puck now hangs below the left crate, which hangs below the carrier. The root they share
    // counts, not a direct link between the two.
    EXPECT_TRUE(pairs().empty());

    // Let go, the crate meets its old neighbour again.
    nox::AttachmentComponent::DetachObject(HandleOf(right));
    EXPECT_EQ((std::vector<std::pair<u32, u32>>{leftRight}), pairs());
}

// The rider keeps its offset of 2 from the carrier, so moving the carrier to x = 10 must take it
// to 12. No step is run, so the collider has to be moved by the placement itself.
TEST_F(PhysicsWiringTest, PlacedChildCarriesItsColliderAtOnce)
{
    GameObject* carrier = Spawn("Block.xml", vec3(0.0f));
    GameObject* rider = Spawn("Puck.xml", vec3(2, 0, 0));
    Attachments(carrier).Attach(HandleOf(rider), 1u);

    Move(*carrier, vec3(10, 0, 0));
    Attachments(carrier).UpdateAttachments();
    EXPECT_NEAR(0.0f, glm::length(vec3(12, 0, 0) - rider->mPosition), 1e-5f);
    EXPECT_NEAR(0.0f, glm::length(vec3(12, 0, 0) - rider->mCollisionDetComponent->mPrimitive->GetWorldPosition()),
                1e-5f);

    // A ray cast before the next step finds it where it was placed.
    float t = 0.0f;
    vec3 point(0.0f);
    const nox::Ray ray(vec3(12, 5, 0), vec3(12, -5, 0), 10.0f, 0.0f);
    // A group with the rider alone, so the carrier is no candidate for the ray.
    nox::GameObjectGroup riders;
    riders.Add(HandleOf(rider));
    EXPECT_EQ(rider->GetID(), physics()->RayCastNearest(ray, riders, t, point, nullptr).mID);
    // The ray runs down from y = 5 over a length of 10 and meets the puck's top at y = 0.5. The
    // result is the fraction of the way: 4.5 / 10 = 0.45.
    EXPECT_NEAR(0.45f, t, 1e-5f);
}
