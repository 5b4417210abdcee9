/*
 * Steps small scenes of spawned bodies and checks the physics step from single rules up to whole
 * scenes. The fixture puts each spawned object into one shared group, and a step or a direct call
 * to contact generation works on that group, leaving its contacts in a registry which the tests
 * read back. Listener components note collisions in a static list, so the order of callbacks
 * across objects can be compared. Tests that loop over cases take their objects out of the group
 * or place them far apart, because whatever stays in it takes part in the next step. Expected
 * values come from gravity of 10 and a step of 1/60 second, unless a test installs its own frame
 * rate controller.
 */
#include "physics/PhysicsManager.h"

#include "core/FrameRateController.h"
#include "core/MemoryPool.h"
#include "objects/DebugManager.h"
#include "physics/ForceGenerator.h"
#include "physics/SteeringGenerator.h"
#include "support/PhysicsTestWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using glm::vec3;
using phystest::PhysicsWorld;

// Records every collision it hears; optionally destroys an object when it does.
class ListenerComponent : public nox::Component
{
public:
    // The same number registers the factory in SetUp, adds the component in Listen and selects
    // contacts by listener in ContactLookups, so the three must stay in agreement.
    static constexpr int kComponentType = 40;
    ListenerComponent() : Component(kComponentType) {}

    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void CopyFrom(const nox::Component*) override {}
    bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*) override { return false; }
    // Notes "self:other" by object ID, with "null" when there is no other object. The entry is
    // made before the victim is destroyed, so a callback that destroys something has still been
    // recorded.
    void OnCollision(nox::GameObjectHandle* other) override
    {
        Heard().push_back(std::to_string(mOwner->GetID()) + ":" + (other ? std::to_string(other->mID) : "null"));
        if (victim.IsValid())
            nox::System::Instance()->mObjectManager->DestroyObject(victim);
    }
    // One list serves all listeners, which is what makes the order between two objects visible.
    // Being a function static it outlives a test, hence the clear in SetUp.
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> heard;
        return heard;
    }
    nox::GameObjectHandle victim;
};

class PhysicsManagerTest : public PhysicsWorld
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the lines below add to the factory table
        // reached through objects().
        PhysicsWorld::SetUp();
        ListenerComponent::Heard().clear();
        nox::AddFactory(new nox::Factory<nox::Component, ListenerComponent>(ListenerComponent::kComponentType, 16),
                        objects()->mComponentFactories);
    }

    // These helpers dereference the component pointers unchecked, so they may only be given
    // objects whose archetype brings a body or a collider.
    static nox::PhysicsComponent& Body(nox::GameObject* object) { return *object->mPhysicsComponent; }
    static nox::CollisionDetComponent& Collider(nox::GameObject* object) { return *object->mCollisionDetComponent; }
    static ListenerComponent* Listen(nox::GameObject* object)
    {
        return static_cast<ListenerComponent*>(object->AddComponent(ListenerComponent::kComponentType));
    }
    // Switches the gravity generator off and leaves it attached. The lookup result is used
    // unchecked, so the object must have such a generator.
    static void NoGravity(nox::GameObject* object) { Body(object).FindForceGen(NOX_FG_GRAVITY)->mActive = 0; }

    // A pile of spheres, boxes and pucks dropped at once into a walled corner, some
    // rolling their look.
    void BuildPile()
    {
        // Nothing in the pile is random: positions, velocities and flags all follow from the
        // index, so two builds can be compared bit for bit.
        Spawn("Floor.xml", vec3(0.0f));
        Spawn("Wall.xml", vec3(-3.0f, 0, 0));
        const char* archetypes[] = {"Ball.xml", "Crate.xml", "Ball.xml", "Puck.xml"};
        // Four columns by six layers, with odd layers shifted by 0.8 in z. Body 7, for example, is
        // a puck at x = 3 * 0.7 - 1 = 1.1, y = 1 + 0.9 = 1.9 and z = 0.8, moving at 0.1 along z.
        for (int i = 0; i < 24; ++i)
        {
            const float x = static_cast<float>(i % 4) * 0.7f - 1.0f;
            const float z = static_cast<float>((i / 4) % 2) * 0.8f;
            nox::GameObject* body = Spawn(archetypes[i % 4], vec3(x, 1.0f + 0.9f * static_cast<float>(i / 4), z));
            Body(body).mVelocity = vec3(0.3f * static_cast<float>(i % 3) - 0.3f, 0, 0.1f * static_cast<float>(i % 2));
            // Picks bodies 0, 5, 10, 15 and 20. As 5 and 4 share no factor, the picks walk through
            // the archetype list and cover balls, a crate and a puck.
            if (i % 5 == 0)
                Collider(body).SetFlag(nox::NOX_COLL_FAKE_ANGULAR_VELOCITY, true);
        }
    }
};
} // namespace

TEST_F(PhysicsManagerTest, EmptyGroupMakesNoContactsAndNoBudget)
{
    // A value no empty step would arrive at, so that the zero below shows the step wrote the
    // budget anew and did not leave it alone.
    physics()->mContactResolver.mIterations = 99;
    Step();
    EXPECT_EQ(0, physics()->GetContactRegistry().GetCount());
    EXPECT_EQ(0u, physics()->mContactResolver.mIterations);
}

// A still body counts down from its waking sleep motion and drops off in step seven, provided its
// flags allow it. Without gravity and with nothing near, no other influence can keep it awake or
// wake it.
TEST_F(PhysicsManagerTest, RestingBodySleepsInItsSeventhStepOnlyWhenItMay)
{
    for (bool canSleep : {true, false})
    {
        SCOPED_TRACE(canSleep ? "may sleep" : "may not sleep");
        nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 50, 0));
        NoGravity(ball);
        // The two values differ in bit 0x04 alone, which is therefore the permission to sleep.
        Body(ball).mFlags = canSleep ? 0x07 : 0x03;
        Body(ball).SetAwake(true);
        EXPECT_EQ(560.0f, Body(ball).mSleepMotion);
        for (int step = 1; step <= 7; ++step)
        {
            Step();
            // Expected awake in steps 1 to 6 in both cases. In step 7 the first half of the
            // condition turns false, and only the body that may not sleep is still expected to be
            // awake.
            EXPECT_EQ(step < 7 || !canSleep, Body(ball).IsAwake()) << "step " << step;
        }
        // The group is emptied before the object is destroyed, so the next case steps its own ball
        // alone.
        mGroup.Clear();
        objects()->DestroyObject(ball);
    }
}

// Compares two ways of standing still: a disabled body is left out of the step's work, while a
// sleeping one goes through it without being moved.
TEST_F(PhysicsManagerTest, DisabledAndSleepingBodies)
{
    nox::GameObject* disabled = Spawn("Ball.xml", vec3(0, 10, 0));
    nox::GameObject* sleeper = Spawn("Ball.xml", vec3(5, 10, 0));
    // Bit 0x01 is clear here, unlike in the 0x07 and 0x03 used for working bodies, and that
    // disables the body.
    Body(disabled).mFlags = 0x02;
    // A previous position unlike the current one, so that a copy made by the step would show.
    disabled->mPrevPosition = vec3(1, 2, 3);
    Body(sleeper).SetAwake(false);
    // Moved by hand after falling asleep: the previous position can only become y = 11 if the step
    // copies the pose of sleeping bodies too.
    sleeper->mPosition = vec3(5, 11, 0);
    Step();
    // Disabled: no generators, no integration, no copy of the previous pose.
    EXPECT_EQ(vec3(0, 10, 0), disabled->mPosition);
    EXPECT_EQ(vec3(1, 2, 3), disabled->mPrevPosition);
    EXPECT_EQ(vec3(0.0f), Body(disabled).mForceAccum);
    // Its collider still follows it.
    EXPECT_EQ(vec3(0, 10, 0), Collider(disabled).mPrimitive->GetWorldPosition());
    // Sleeping: pose copied, generators ran, nothing moved, force cleared.
    EXPECT_EQ(vec3(5, 11, 0), sleeper->mPrevPosition);
    EXPECT_EQ(vec3(5, 11, 0), sleeper->mPosition);
    EXPECT_EQ(vec3(0.0f), Body(sleeper).mVelocity);
    // Gravity added a force that was never integrated. It has to be cleared all the same, or it
    // would pile up over the steps and be released on waking.
    EXPECT_EQ(vec3(0.0f), Body(sleeper).mForceAccum);
}

// The move uses the old velocity plus half of this step's change. From rest under gravity that is
// 0.5 * 10 / 3600 = 0.00139 down, where moving by the full new velocity would give 0.00278; the
// tolerance of 1e-5 tells the two apart.
TEST_F(PhysicsManagerTest, IntegrationMovesByHalfTheVelocityChangeAndFreezesAxes)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 100, 0));
    Body(ball).mVelocity = vec3(1, 0, 2);
    // Index 2 is the z axis, along which the ball has a velocity of 2 that must not move it.
    Body(ball).mFreezePosition[2] = 1;
    Step();
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(dt, ball->mPosition.x, 1e-6f);
    EXPECT_NEAR(100.0f - 0.5f * 10.0f * dt * dt, ball->mPosition.y, 1e-5f);
    EXPECT_EQ(0.0f, ball->mPosition.z);
    EXPECT_NEAR(-10.0f * dt, Body(ball).mVelocity.y, 1e-6f);
    // The ball had no vertical velocity before, so the recorded change and the velocity itself
    // must be the same number.
    EXPECT_EQ(Body(ball).mVelocity.y, Body(ball).mLastVelocityChange.y);
    // The frozen axis keeps its velocity: only the move along it is stopped.
    EXPECT_EQ(2.0f, Body(ball).mVelocity.z);
    EXPECT_EQ(vec3(0.0f), Body(ball).mForceAccum);
}

// The controller is given a rate of 30 and an absurd measured time of 5 seconds. One step must
// change the velocity by -10 / 30 = -0.333; had the measured time been used, it would be -50.
TEST_F(PhysicsManagerTest, TheStepIsTheControllersFixedStepNeverMeasuredTime)
{
    nox::System::Instance()->mFrameRateController = new nox::FrameRateController(30.0f);
    nox::System::Instance()->mFrameRateController->mDT = 5.0f;
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 100, 0));
    Step();
    EXPECT_NEAR(-10.0f / 30.0f, Body(ball).mVelocity.y, 1e-6f);
    // The controller hangs on the system singleton, so it is deleted and the pointer reset; later
    // steps would otherwise read freed memory or run at 30 a second.
    delete nox::System::Instance()->mFrameRateController;
    nox::System::Instance()->mFrameRateController = nullptr;
}

// The limit is exclusive: exactly 3 units a second leaves the orientation alone. Each case spawns
// a new puck, as turns add up in the orientation.
TEST_F(PhysicsManagerTest, RollingLookTurnsOnlyAboveThreeUnitsASecond)
{
    const struct
    {
        float speed;
        bool turns;
    } cases[] = {{3.0f, false}, {3.0001f, true}, {8.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        nox::GameObject* puck = Spawn("Puck.xml", vec3(0, 0, 0));
        Collider(puck).SetFlag(nox::NOX_COLL_FAKE_ANGULAR_VELOCITY, true);
        Body(puck).mVelocity = vec3(c.speed, 0, 0);
        Step();
        // Compared exactly with the identity, since a puck below the limit must not be turned by
        // even a rounding error.
        EXPECT_EQ(c.turns, puck->mOrientation != glm::quat(1, 0, 0, 0));
        if (c.turns)
        {
            // About (v.z/s, 0, -v.x/s) = -z, by dt x 40 x s / (2 pi) degrees.
            const float degrees = (1.0f / 60.0f) * 40.0f * c.speed * 0.15915494f;
            // At speed 8 the angle is 40 * 8 / 60 / (2 pi) = 0.849 degrees. The factor 0.15915494
            // above is 1 / (2 pi).
            const glm::quat expected = glm::angleAxis(glm::radians(degrees), vec3(0, 0, -1));
            EXPECT_NEAR(expected.w, puck->mOrientation.w, 1e-6f);
            EXPECT_NEAR(expected.z, puck->mOrientation.z, 1e-6f);
        }
        mGroup.Clear();
        objects()->DestroyObject(puck);
    }
}

// Contacts are generated without a step, so nothing is resolved and the three pucks keep their
// overlaps. Each centre is less than one diameter of 1 from the others: 0.5 between A and B, about
// 0.56 for the other two pairs.
TEST_F(PhysicsManagerTest, PairFiltersAndTheOrderOfTests)
{
    // A, B, C overlap one another; only B lacks Resolve.
    nox::GameObject* a = Spawn("Puck.xml", vec3(0, 0, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(0.5f, 0, 0));
    nox::GameObject* c = Spawn("Puck.xml", vec3(0.25f, 0.5f, 0));
    Collider(b).SetFlag(nox::NOX_COLL_RESOLVE, false);
    physics()->GenerateContacts(mGroup);
    const auto& contacts = physics()->GetContactRegistry().GetContacts();
    ASSERT_EQ(3u, contacts.size());
    // (A, B), (A, C), (B, C); the shape with Resolve goes first.
    EXPECT_EQ(a->GetID(), contacts[0]->mBodies[0].mID);
    EXPECT_EQ(b->GetID(), contacts[0]->mBodies[1].mID);
    EXPECT_EQ(a->GetID(), contacts[1]->mBodies[0].mID);
    EXPECT_EQ(c->GetID(), contacts[1]->mBodies[1].mID);
    // Pairs are visited in group order, which would put B first here. B lacks Resolve and C has
    // it, so the two are swapped.
    EXPECT_EQ(c->GetID(), contacts[2]->mBodies[0].mID);
    EXPECT_EQ(b->GetID(), contacts[2]->mBodies[1].mID);

    // Without Resolve on either side, or disabled, a pair is not tested.
    physics()->ClearContacts();
    Collider(a).SetFlag(nox::NOX_COLL_RESOLVE, false);
    // C keeps its Resolve flag, so its pairs with A and B fall away through being disabled, while
    // (A, B) falls away because neither has Resolve.
    Collider(c).SetFlag(nox::NOX_COLL_ENABLED, false);
    physics()->GenerateContacts(mGroup);
    EXPECT_EQ(0, physics()->GetContactRegistry().GetCount());
}

// Puts two planes and a hexagon at the height of the grid's top, where they would all meet if such
// pairs were tested, and then adds a sphere to show that the place does produce contacts.
TEST_F(PhysicsManagerTest, PlanesAndHexagonsMeetNoPlanesNorTheGrid)
{
    nox::System::Instance()->mGridManager = new nox::GridManager();
    nox::GridManager& grid = *nox::System::Instance()->mGridManager;
    grid.AddCell(nox::HexCellKey());
    // The cell centre lies in the middle of the cell's height, so half the height leads up to its
    // top face.
    const vec3 top = grid.CellCenter(nox::HexCellKey()) + vec3(0, 0.5f * grid.GetHeight(), 0);

    nox::GameObject* floor = Spawn("Floor.xml", top);
    nox::GameObject* other = Spawn("Floor.xml", top);
    // With Resolve on both planes, the flag filter cannot be the reason why no contact appears.
    Collider(floor).SetFlag(nox::NOX_COLL_RESOLVE, true);
    Collider(other).SetFlag(nox::NOX_COLL_RESOLVE, true);
    nox::GameObject* hexagon = Spawn("Puck.xml", top);
    Collider(hexagon).SetPrimitiveType(NOX_PR_HEXAGON);
    // The cast holds only after SetPrimitiveType has made the collider's primitive a hexagon, so
    // the sizes are set after that call.
    static_cast<nox::CollisionHexagon*>(Collider(hexagon).mPrimitive)->mHexSide = 1.0f;
    static_cast<nox::CollisionHexagon*>(Collider(hexagon).mPrimitive)->mHexHeight = 1.0f;
    // GenerateContacts is called by hand here, outside a step, so the primitives are brought up to
    // date first; the hexagon got its shape and size after it was spawned.
    physics()->UpdatePrimitives(mGroup);
    physics()->GenerateContacts(mGroup);
    EXPECT_EQ(0, physics()->GetContactRegistry().GetCount());

    // A sphere there touches the grid (first, no second body) and the two planes.
    nox::GameObject* ball = Spawn("Ball.xml", top + vec3(3, 0.4f, 3));
    // The ball's centre is 0.4 above the top, less than its radius of 0.5, and it stands about 4.2
    // away from the hexagon of side 1. That leaves the two planes and the grid to touch.
    physics()->GenerateContacts(mGroup);
    const auto& contacts = physics()->GetContactRegistry().GetContacts();
    ASSERT_EQ(3u, contacts.size());
    EXPECT_EQ(ball->GetID(), contacts[2]->mBodies[0].mID);
    // An ID of 0 in the second place marks the grid contact, as the grid is no game object.
    EXPECT_EQ(0u, contacts[2]->mBodies[1].mID);
}

// Both objects of a contact are told, in the order of its bodies, and each is handed the other
// one. The pucks start 0.8 apart with a touching distance of 1, so there is an overlap of 0.2 to
// resolve after the calls.
TEST_F(PhysicsManagerTest, CallbacksHearBothObjectsBeforeResolution)
{
    nox::GameObject* a = Spawn("Puck.xml", vec3(0, 0, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(0.8f, 0, 0));
    Listen(a);
    Listen(b);
    Step();
    EXPECT_EQ((std::vector<std::string>{std::to_string(a->GetID()) + ":" + std::to_string(b->GetID()),
                                        std::to_string(b->GetID()) + ":" + std::to_string(a->GetID())}),
              ListenerComponent::Heard());
    EXPECT_TRUE(Collider(a).IsTouched());
    // Resolved afterwards: pushed apart to touching.
    EXPECT_NEAR(1.0f, b->mPosition.x - a->mPosition.x, 1e-5f);
}

// A's listener is called first and destroys B. The rest of the step must then neither call B's
// listener nor push A away from an object that is gone.
TEST_F(PhysicsManagerTest, ObjectDestroyedInACallbackIsNotCalledNorResolvedAgainst)
{
    nox::GameObject* a = Spawn("Puck.xml", vec3(0, 0, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(0.8f, 0, 0));
    // The ID is copied now because B must not be touched after the step.
    const u32 bID = b->GetID();
    Listen(a)->victim = nox::GameObjectHandle(bID, b);
    Listen(b);
    Step();
    EXPECT_EQ((std::vector<std::string>{std::to_string(a->GetID()) + ":" + std::to_string(bID)}),
              ListenerComponent::Heard());
    // The contact with the destroyed object is skipped: A stays where it was.
    EXPECT_EQ(vec3(0.0f), a->mPosition);
    EXPECT_EQ(vec3(0.0f), Body(a).mVelocity);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Both side pucks overlap A by 0.1 and are 1.8 from each other, so there are contacts for B and C
// with A but none between B and C.
TEST_F(PhysicsManagerTest, ContactLookups)
{
    // A heavy body hit hard by B from the right and softly by C from the left.
    nox::GameObject* a = Spawn("Puck.xml", vec3(0, 0, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(0.9f, 0, 0));
    nox::GameObject* c = Spawn("Puck.xml", vec3(-0.9f, 0, 0));
    Body(a).SetMass(100.0f);
    Body(b).mVelocity = vec3(-2, 0, 0);
    Body(c).mVelocity = vec3(0.5f, 0, 0);
    Listen(c);
    Step();
    const nox::GameObjectHandle ha(a->GetID(), a), hb(b->GetID(), b), hc(c->GetID(), c);
    // A comes before B in the group, yet the lookup gives the contact with the bodies in the order
    // asked for: B first, A second.
    EXPECT_EQ(b->GetID(), physics()->GetContact(hb, ha).mBodies[1].mID);
    // A pair that does not touch yields a contact whose first ID is 0.
    EXPECT_EQ(0u, physics()->GetContact(hb, hc).mBodies[0].mID);
    // A's strongest contact is with B (the larger change); with a listener required, C's.
    EXPECT_EQ(b->GetID(), physics()->GetStrongestContact(ha, -1).mBodies[1].mID);
    // The type is looked for on the other object of the contact. Only C has a listener, so its
    // weaker contact is chosen over B's.
    EXPECT_EQ(c->GetID(), physics()->GetStrongestContact(ha, ListenerComponent::kComponentType).mBodies[1].mID);

    // Contacts whose change for the object is zero are never chosen.
    nox::GameObject* d = Spawn("Puck.xml", vec3(20, 0, 0));
    nox::GameObject* e = Spawn("Puck.xml", vec3(20.9f, 0, 0));
    // A zero inverse mass means no impulse can change the velocity. D and E overlap by 0.1 and do
    // make a contact, but its change is zero for both.
    Body(d).mInverseMass = 0.0f;
    Body(e).mInverseMass = 0.0f;
    Step();
    EXPECT_EQ(0u, physics()->GetStrongestContact(nox::GameObjectHandle(d->GetID(), d), -1).mBodies[0].mID);
}

// Asking for a type without a factory gives null and a report. The message boxes are checked in
// editor builds only, whereas the null results and the assert counts hold in every build.
TEST_F(PhysicsManagerTest, MissingFactoriesAreReported)
{
    EXPECT_EQ(nullptr, physics()->MakerForceGenerator(7));
    EXPECT_EQ(nullptr, physics()->MakerSteerGenerator(8));
    EXPECT_EQ(nullptr, physics()->MakePrimitive(9));
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("PhysicsManager::MakerForceGenerator | Unable to find force gen factory for 7\n"));
    EXPECT_EQ(1, Boxes("PhysicsManager::MakerSteerGenerator | Unable to find steer gen factory for 8\n"));
    EXPECT_EQ(1, Boxes("PhysicsManager::MakePrimitive | Unable to find primitive factor for type: 9\n"));
    EXPECT_EQ(1, Boxes("Unable to find Primitive factory for 9\n"));
#endif
    // The three lookups together raise a single assert, whose recorded text is "0".
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);

    // The generator lives on the stack and has a type the manager knows no factory for, so
    // deleting it must end in a report and must not free it. The count of 2 includes the assert
    // from the lookups.
    nox::GravityForceGenerator stray;
    stray.mType = 5;
    physics()->DeleteForceGenerator(&stray);
    EXPECT_EQ(2u, test::Caught().asserts.size());
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("Deleting non-existent force gen for 5\n"));
#endif
}

// The active field is a number, not a truth value: 2 is non-zero and still leaves a generator
// idle. Setting gravity alone back to 1 brings the fall back, while the seek generator stays at 2.
TEST_F(PhysicsManagerTest, GeneratorsRunOnlyWhenActiveIsExactlyOne)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 100, 0));
    nox::SteeringGenerator* seek = Body(ball).GetOrAddSteerGen(NOX_SG_SEEK);
    seek->mActive = 2;
    Body(ball).FindForceGen(NOX_FG_GRAVITY)->mActive = 2;
    Step();
    EXPECT_EQ(vec3(0.0f), Body(ball).mVelocity);
    Body(ball).FindForceGen(NOX_FG_GRAVITY)->mActive = 1;
    Step();
    EXPECT_LT(Body(ball).mVelocity.y, 0.0f);
}

TEST_F(PhysicsManagerTest, DebugDrawColoursByStateAndShape)
{
    nox::GameObject* floor = Spawn("Floor.xml", vec3(0.0f));
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 0.4f, 0));
    nox::GameObject* crate = Spawn("Crate.xml", vec3(5, 3, 0));
    nox::GameObject* pillar = Spawn("Drifter.xml", vec3(-5, 3, 0));
    nox::GameObject* panel = Spawn("Crate.xml", vec3(9, 3, 0));
    // A crate with a UI component is left out of the drawing, which is why five shapes are
    // expected further down and not six.
    panel->AddComponent(NOX_CT_UI);
    Body(crate).SetAwake(false);
    (void)floor;
    (void)ball;
    (void)pillar;
    physics()->mDebugDraw = true;
    Step();

    // Distinct stand-ins for the debug meshes, to tell which one each shape used.
    nox::Mesh* saved[nox::NOX_DEBUG_MESH_COUNT];
    // Only the addresses of these bytes matter. Each table entry points at its own byte, so
    // subtracting the array's start from a drawn mesh pointer gives back the index of the mesh;
    // the pointers are never followed.
    static char marks[nox::NOX_DEBUG_MESH_COUNT];
    for (int i = 0; i < nox::NOX_DEBUG_MESH_COUNT; ++i)
    {
        saved[i] = nox::DebugManager::sDebugMeshes[i];
        nox::DebugManager::sDebugMeshes[i] = reinterpret_cast<nox::Mesh*>(&marks[i]);
    }
    // Drops what the step may have queued, so that the count covers this one call of DebugDraw.
    nox::DebugManager::Instance()->Clear();
    physics()->DebugDraw(mGroup);
    const auto mesh = [](const nox::DebugPrimitive& p) { return reinterpret_cast<char*>(p.mMesh) - marks; };

    const nox::DebugManager& debug = *nox::DebugManager::Instance();
    // Group order: floor (not drawn), ball (touched), crate (asleep), capsule (three shapes).
    ASSERT_EQ(5, debug.mPrimitiveCount);
    // Packs red, green, blue and alpha from the top byte down. The channels are widened to u32
    // first, because shifting a promoted int by 24 could run into its sign bit.
    const auto rgba = [](const nox::Color& c) { return (u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a; };
    const long meshes[] = {nox::NOX_DEBUG_SPHERE, nox::NOX_DEBUG_CUBE, nox::NOX_DEBUG_CUBE, nox::NOX_DEBUG_SPHERE,
                           nox::NOX_DEBUG_SPHERE};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(meshes[i], mesh(debug.mPrimitives[static_cast<size_t>(i)])) << i;
    // The touched ball is opaque red and the sleeping crate below it opaque white. The capsule's
    // 0xFF00FF00 reads as full red and blue with an alpha of 0.
    EXPECT_EQ(0xFF0000FFu, rgba(debug.mPrimitives[0].mColor));
    EXPECT_EQ(Collider(ball).mPrimitive->mWorldMatrix, debug.mPrimitives[0].mTransform);
    EXPECT_EQ(0xFFFFFFFFu, rgba(debug.mPrimitives[1].mColor));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(0xFF00FF00u, rgba(debug.mPrimitives[i].mColor));
    // A capsule is drawn as a cube for its core and a sphere for each cap, with the bottom cap
    // last. Each part carries its own world matrix.
    const auto& capsule = static_cast<const nox::CollisionCapsule&>(*Collider(pillar).mPrimitive);
    EXPECT_EQ(capsule.mCore.mWorldMatrix, debug.mPrimitives[2].mTransform);
    EXPECT_EQ(capsule.mBottomCap.mWorldMatrix, debug.mPrimitives[4].mTransform);
    // The mesh table is static and shared with the rest of the program, so the real meshes are put
    // back before the test ends.
    for (int i = 0; i < nox::NOX_DEBUG_MESH_COUNT; ++i)
        nox::DebugManager::sDebugMeshes[i] = saved[i];
}

// ---------------------------------------------------------------------------------------
// Whole scenes through the step

TEST_F(PhysicsManagerTest, DroppedShapesComeToRestOnTheFloor)
{
    // Resting contacts sink by less than the penetration epsilon before being pushed out.
    const struct
    {
        const char* archetype;
        float restHeight;
    } cases[] = {{"Ball.xml", 0.5f}, {"Crate.xml", 0.5f}};
    // The floor stays in the group for both cases, while each dropped body leaves it at the end of
    // its own.
    Spawn("Floor.xml", vec3(0.0f));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        nox::GameObject* body = Spawn(c.archetype, vec3(0, 3, 0));
        // Four seconds. The fall of 2.5 units takes about 0.7 of a second, which leaves more than
        // three for coming to rest.
        Step(240);
        EXPECT_GE(body->mPosition.y, c.restHeight - 0.01f);
        EXPECT_LE(body->mPosition.y, c.restHeight + 1e-5f);
        // A level floor pushes straight up, so a body dropped without sideways speed must not
        // drift at all.
        EXPECT_EQ(0.0f, body->mPosition.x);
        EXPECT_EQ(0.0f, body->mPosition.z);
        EXPECT_EQ(vec3(0.0f), Body(body).mVelocity);
        // Without this the crate would land on the ball that is still lying at the same x and z.
        mGroup.Remove(nox::GameObjectHandle(body->GetID(), body));
    }
}

TEST_F(PhysicsManagerTest, SphereRollsOffABoxOntoTheFloor)
{
    Spawn("Floor.xml", vec3(0.0f));
    Spawn("Block.xml", vec3(0, 0.5f, 0)); // top at 1, edges at x = +-1
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 1.5f, 0));
    Body(ball).mVelocity = vec3(3, 0, 0);
    // At a speed of 3, ten steps carry the ball 0.5 at most, so it is still well inside the edge
    // at x = 1.
    Step(10);
    // Carried by the block's top while over it.
    EXPECT_NEAR(1.5f, ball->mPosition.y, 0.02f) << ball->mPosition.x;
    Step(210);
    EXPECT_GE(ball->mPosition.y, 0.49f);
    EXPECT_LE(ball->mPosition.y, 0.5f + 1e-5f);
    // The edge at 1 plus the ball's radius of 0.5: past this the ball is clear of the block's
    // side.
    EXPECT_GT(ball->mPosition.x, 1.5f);
    // Floor friction has stopped it.
    EXPECT_EQ(vec3(0.0f), Body(ball).mVelocity);
}

// After the impact both bodies share the velocity that keeps the momentum. Masses 4 and 1 at
// speeds 1 and -6 give (4 - 6) / 5 = -0.4, and masses 1 and 2 at 3 and -3 give -1.
TEST_F(PhysicsManagerTest, HeadOnCollisionIsPerfectlyInelastic)
{
    const struct
    {
        float massA, massB, speedA, speedB;
    } cases[] = {{1, 1, 3, -3}, {1, 2, 3, -3}, {1, 1, 2, 0}, {4, 1, 1, -6}};
    float x = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.massA << " " << c.massB << " " << c.speedA << " " << c.speedB);
        nox::GameObject* a = Spawn("Puck.xml", vec3(x - 1.0f, 0, 0));
        nox::GameObject* b = Spawn("Puck.xml", vec3(x + 1.0f, 0, 0));
        // Earlier pairs stay in the group and go on moving, so each new pair starts 100 units
        // further along, out of their reach.
        x += 100.0f;
        Body(a).SetMass(c.massA);
        Body(b).SetMass(c.massB);
        Body(a).mVelocity = vec3(c.speedA, 0, 0);
        Body(b).mVelocity = vec3(c.speedB, 0, 0);
        const float common = (c.massA * c.speedA + c.massB * c.speedB) / (c.massA + c.massB);
        // The pucks start with a gap of 1. The slowest pair closes it at 2 a second, in about 30
        // steps, so every case has met by now.
        Step(60);
        EXPECT_NEAR(common, Body(a).mVelocity.x, 1e-5f);
        EXPECT_NEAR(common, Body(b).mVelocity.x, 1e-5f);
        EXPECT_EQ(0.0f, Body(a).mVelocity.y);
        // They stay together, touching.
        EXPECT_NEAR(1.0f, b->mPosition.x - a->mPosition.x, 0.011f);
    }
}

// Friction acts where the contact bears a body from below and not where it holds it sideways. Both
// bodies slide under a pull of 10 towards their surface, so only the direction of that surface
// differs.
TEST_F(PhysicsManagerTest, FrictionStopsABodyOnAFloorButNotOnAWall)
{
    Spawn("Floor.xml", vec3(0.0f));
    nox::GameObject* sliding = Spawn("Ball.xml", vec3(0, 0.5f, 0));
    Body(sliding).mVelocity = vec3(1, 0, 0);

    // Pressed against a wall at x = -50 by a sideways pull, sliding along it.
    Spawn("Wall.xml", vec3(-50, 0, 0));
    nox::GameObject* pressed = Spawn("Ball.xml", vec3(-49.5f, 20, 0));
    // Turns the pull towards the wall, which keeps the ball in contact and also stops it from
    // falling from y = 20 to the floor.
    static_cast<nox::GravityForceGenerator*>(Body(pressed).FindForceGen(NOX_FG_GRAVITY))->mGravity = vec3(-10, 0, 0);
    Body(pressed).mVelocity = vec3(0, 0, 1);

    Step(60);
    EXPECT_EQ(0.0f, Body(sliding).mVelocity.x);
    EXPECT_GT(sliding->mPosition.x, 0.1f);
    EXPECT_LT(sliding->mPosition.x, 0.3f);
    // Exactly the starting speed, as no friction at all may act along the wall; one second at
    // speed 1 then gives the distance of 1 below.
    EXPECT_EQ(1.0f, Body(pressed).mVelocity.z);
    EXPECT_NEAR(1.0f, pressed->mPosition.z, 1e-4f);
    EXPECT_GE(pressed->mPosition.x, -49.51f);
}

TEST_F(PhysicsManagerTest, BodyDroppedOnTheHexGridRestsOnIt)
{
    nox::System::Instance()->mGridManager = new nox::GridManager();
    nox::GridManager& grid = *nox::System::Instance()->mGridManager;
    // Nine cells around the origin, so the bodies, which are dropped away from the centre of the
    // middle cell, have neighbouring cells around them.
    for (s32 c = -1; c <= 1; ++c)
        for (s32 r = -1; r <= 1; ++r)
        {
            nox::HexCellKey key;
            key.mColumn = c;
            key.mRow = r;
            grid.AddCell(key);
        }
    const float top = grid.CellCenter(nox::HexCellKey()).y + 0.5f * grid.GetHeight();
    const vec3 above = grid.CellCenter(nox::HexCellKey()) + vec3(2, 0, 3);
    nox::GameObject* ball = Spawn("Ball.xml", vec3(above.x, top + 4.0f, above.z));
    // Four units to the side of the ball, so the two come down without touching each other.
    nox::GameObject* crate = Spawn("Crate.xml", vec3(above.x - 4.0f, top + 2.0f, above.z));
    Step(240);
    for (nox::GameObject* body : {ball, crate})
    {
        EXPECT_GE(body->mPosition.y, top + 0.49f);
        EXPECT_LE(body->mPosition.y, top + 0.5f + 1e-4f);
        EXPECT_EQ(0.0f, Body(body).mVelocity.y);
    }
    // The contact with the grid's top pushes straight up and must not shift the ball sideways by
    // even one bit.
    EXPECT_EQ(above.x, ball->mPosition.x);
}

// Zero sizes, zero scale and coincident centres, stepped together: whatever the shapes
// do, positions and velocities stay numbers.
TEST_F(PhysicsManagerTest, DegenerateShapesNeverBringANaNIntoTheStep)
{
    Spawn("Floor.xml", vec3(0.0f));
    std::vector<nox::GameObject*> bodies;
    const char* archetypes[] = {"Ball.xml", "Crate.xml", "Drifter.xml", "Puck.xml"};
    // Four archetypes in three groups: bodies 0 to 3 get a zero scale, 4 to 7 zero extents, and 8
    // to 11 keep their size. Sharing one centre, they offer no distance from which a contact
    // normal could be worked out.
    for (int i = 0; i < 12; ++i)
    {
        nox::GameObject* body = Spawn(archetypes[i % 4], vec3(0, 0.25f, 0));
        nox::CollisionDetComponent& collider = Collider(body);
        // Without this flag cleared, an ethereal archetype might take no part in the resolution
        // under test.
        collider.SetFlag(nox::NOX_COLL_ETHEREAL, false);
        switch (i / 4)
        {
        case 0:
            body->SetScale(vec3(0.0f));
            break;
        case 1:
            collider.mPrimitive->ScaleExtentX(0.0f);
            collider.mPrimitive->ScaleExtentY(0.0f);
            collider.mPrimitive->ScaleExtentZ(0.0f);
            break;
        default:
            break; // full size, all centred on the same point
        }
        bodies.push_back(body);
    }
    // The fifth shape, left at the size its new primitive comes with.
    nox::GameObject* hexagon = Spawn("Puck.xml", vec3(0, 0.25f, 0));
    Collider(hexagon).SetPrimitiveType(NOX_PR_HEXAGON);
    bodies.push_back(hexagon);
    for (int step = 0; step < 120; ++step)
    {
        Step();
        for (nox::GameObject* body : bodies)
        {
            // Stops at the first bad value, because one NaN would soon spread through the contacts
            // to the other bodies and hide the step it came from.
            ASSERT_TRUE(phystest::Finite(body->mPosition)) << "step " << step;
            ASSERT_TRUE(phystest::Finite(Body(body).mVelocity)) << "step " << step;
        }
    }
}

// Builds and steps the pile twice in one process. The fingerprints can agree only if the outcome
// does not depend on anything left over from the first run.
TEST_F(PhysicsManagerTest, TheSameSceneGivesTheSameBitsEveryRun)
{
    unsigned long long fingerprints[2] = {0, 0};
    for (int run = 0; run < 2; ++run)
    {
        BuildPile();
        Step(300);
        fingerprints[run] = phystest::Fingerprint(mGroup);
        // The fingerprint has been taken, so the run is torn down: objects destroyed, group
        // emptied, destroyed objects recycled and contacts dropped, leaving the second run to
        // begin from an empty world.
        for (const auto& entry : mGroup.mHandles)
            objects()->DestroyObject(entry.second);
        mGroup.Clear();
        objects()->RecycleDestroyedObjects();
        physics()->ClearContacts();
    }
    EXPECT_EQ(fingerprints[0], fingerprints[1]);
}

TEST_F(PhysicsManagerTest, BroadPhaseFindsTheContactsOfTestingEveryPair)
{
    BuildPile();
    // A tilted capsule and a hexagon join the pile, so the broad phase also has to bound shapes
    // that the archetypes of the pile do not have.
    nox::GameObject* pillar = Spawn("Drifter.xml", vec3(1, 2, 0.4f));
    pillar->mOrientation = glm::angleAxis(0.7f, glm::normalize(vec3(1, 0, 1)));
    Collider(pillar).SetFlag(nox::NOX_COLL_ETHEREAL, false);
    nox::GameObject* hexagon = Spawn("Puck.xml", vec3(-1, 0.5f, 0.8f));
    Collider(hexagon).SetPrimitiveType(NOX_PR_HEXAGON);
    static_cast<nox::CollisionHexagon*>(Collider(hexagon).mPrimitive)->mHexSide = 0.6f;
    static_cast<nox::CollisionHexagon*>(Collider(hexagon).mPrimitive)->mHexHeight = 0.5f;

    // Every step of the recorded scene: the broad phase's contacts equal every pair's, in
    // the same order and bit for bit.
    for (int step = 0; step < 200; ++step)
    {
        SCOPED_TRACE(step);
        Step();
        // Both passes look at the same poses, since generating contacts by hand resolves nothing
        // and moves no body. Only the step at the top of the loop moves the scene on.
        physics()->mUseBroadPhase = false;
        physics()->ClearContacts();
        physics()->GenerateContacts(mGroup);
        // The contacts are copied by value, because the registry is cleared and filled again
        // before the comparison.
        std::vector<nox::Contact> everyPair;
        for (const nox::Contact* contact : physics()->GetContactRegistry().GetContacts())
            everyPair.push_back(*contact);
        physics()->mUseBroadPhase = true;
        physics()->ClearContacts();
        physics()->GenerateContacts(mGroup);
        const auto& broad = physics()->GetContactRegistry().GetContacts();
        ASSERT_EQ(everyPair.size(), broad.size());
        for (size_t i = 0; i < broad.size(); ++i)
        {
            // Comparing bytes is stricter than comparing floats: it also tells 0 from -0, which ==
            // would let pass.
            EXPECT_EQ(0, std::memcmp(&everyPair[i].mContactNormal, &broad[i]->mContactNormal, sizeof(glm::vec3)));
            EXPECT_EQ(everyPair[i].mBodies[0].mID, broad[i]->mBodies[0].mID);
            EXPECT_EQ(everyPair[i].mBodies[1].mID, broad[i]->mBodies[1].mID);
            EXPECT_EQ(everyPair[i].mPenetration, broad[i]->mPenetration);
        }
    }
}

// Recording every body after some steps, stepping on, then loading the records and
// stepping again reaches the same bits: the records hold everything the step reads.
TEST_F(PhysicsManagerTest, ReplayFromARecordReachesTheSameBits)
{
    BuildPile();
    nox::GameObject* sleeper = Spawn("Ball.xml", vec3(2, 6, 2));
    // Allows this ball to sleep, so that its sleep state also has to survive the record.
    Body(sleeper).mFlags = 0x07;
    Step(40);
    nox::MemoryPool pool(1 << 16);
    // Writes the records one after another into the pool, in the group's order.
    for (const auto& entry : mGroup.mHandles)
        entry.second->SaveState(&pool, true);
    Step(80);
    const unsigned long long straight = phystest::Fingerprint(mGroup);
    // Holds the result of IsAwake, so true means that the ball was still awake after the straight
    // run.
    const bool sleptStraight = Body(sleeper).IsAwake();

    // Back to the first record. The bodies are 80 steps past it by now, so whatever a record fails
    // to restore keeps a later value and shows in the fingerprint.
    pool.mReadPos = pool.mBegin;
    for (size_t i = 0; i < mGroup.Size(); ++i)
    {
        // Each record begins with the object's ID and archetype, and LoadState reads on from
        // behind them. The archetype is not used here but must be read to move the position
        // forward.
        u32 id = 0;
        u32 archetype = 0;
        pool.Read(id);
        pool.Read(archetype);
        // The ID decides which body receives the record, so records and group need not be in the
        // same order.
        nox::GameObjectHandle handle = mGroup.Find(id);
        ASSERT_TRUE(handle.IsValid());
        handle->LoadState(&pool);
    }
    Step(80);
    EXPECT_EQ(straight, phystest::Fingerprint(mGroup));
    EXPECT_EQ(sleptStraight, Body(sleeper).IsAwake());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// A pile of shapes all inside one another would make a contact for every pair and a
// resolution that never ends: the contacts of a step and the looks of a resolution pass
// stop at their bounds, each said once per level, and steps within the bounds are not
// changed by them.
TEST_F(PhysicsManagerTest, ContactsAndResolutionStopAtTheirBoundsAndSayItOnce)
{
    int most = 0;
    unsigned long long fingerprints[2] = {0, 0};
    for (int run = 0; run < 2; ++run)
    {
        // The second run's registry holds just what the first run's busiest step needed.
        physics()->GetContactRegistry().SetCapacity(run == 0 ? nox::ContactRegistry::kDefaultCapacity : most);
        BuildPile();
        for (int step = 0; step < 60; ++step)
        {
            Step();
            // The highest count after any step of the first run becomes the capacity of the
            // second. That run may fill the registry to the brim without losing a contact, so its
            // fingerprint must not change.
            most = std::max(most, physics()->GetContactRegistry().GetCount());
        }
        fingerprints[run] = phystest::Fingerprint(mGroup);
        for (const auto& entry : mGroup.mHandles)
            objects()->DestroyObject(entry.second);
        mGroup.Clear();
        objects()->RecycleDestroyedObjects();
        physics()->ClearContacts();
    }
    EXPECT_EQ(fingerprints[0], fingerprints[1]);

    // Twelve shapes in one place: 66 pairs, all touching.
    for (int i = 0; i < 12; ++i)
        Spawn(i % 2 ? "Puck.xml" : "Crate.xml", vec3(0.01f * static_cast<float>(i), 0, 0));
    // Far below the 66 contacts the shapes would make, so the registry's bound is met in each
    // step; the budget of 50 looks does the same for the resolution.
    physics()->GetContactRegistry().SetCapacity(10);
    physics()->mContactResolver.mVisitBudget = 50;
    Step(3);
    EXPECT_EQ(10, physics()->GetContactRegistry().GetCount());
    // Three steps ran into the bounds, yet each message appears once.
    EXPECT_EQ(1, LogLines("PhysicsManager::GenerateContacts | A step reached 10 contacts"));
    EXPECT_EQ(1, LogLines("ContactResolver::ResolveContacts | A resolution pass looked at contacts 50 times"));
    for (const auto& entry : mGroup.mHandles)
        EXPECT_TRUE(phystest::Finite(entry.second->mPosition));
    // The next level says it again.
    physics()->ClearContacts();
    // ClearContacts has just let both messages be given again, so one more step over the bounds
    // brings each count to 2.
    Step();
    EXPECT_EQ(2, LogLines("A step reached 10 contacts"));
    EXPECT_EQ(2, LogLines("A resolution pass looked at contacts 50 times"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
