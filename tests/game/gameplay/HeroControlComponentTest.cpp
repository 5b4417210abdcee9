// The hero's control through the real step: directions of the keys against a fixed camera,
// the level's first moments, slopes and the flat stop, speed limits against the jump, the
// boost, landings, footsteps, the take-off clip, platforms, the cinematic hand-over, a hero
// missing what it needs, its settings and its rewind record.
#include "ai/BSplineMessage.h"
#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "graphics/AnimationComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "support/GameplayTestWorld.h"
#include "support/MathExpect.h"
#include "support/SystemLogLines.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using gameplaytest::GameplayWorld;

// An unturned hero faces +z, since the tests read his facing as this orientation applied to 0, 0,
// 1.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// Drives the hero through whole engine steps and reads his component, body, clip, sounds and
// particles afterwards. A test calls PlayField first, since it sets the hero pointer the accessors
// follow, and usually Settle, which waits out the level's start and forgets the sounds so far.
// Place then sets up a pose, Press or Hold the keys, and Step or StepNoting lets time run. Many
// tests loop over a table in one world, so each case must end with the keys released and the hero
// settled again.
class HeroControlComponentTest : public GameplayWorld
{
protected:
    // The field level with the camera behind the hero looking down -z, tilted down.
    void PlayField()
    {
        // The level is loaded first because the camera and the hero are taken from it. From 0, 30,
        // 40 towards the origin the view is 0, -0.6, -0.8, so forward on the ground is -z.
        PlayLevel("Field.xml");
        nox::Camera& camera = MainCamera();
        camera.mPosition = glm::vec3(0.0f, 30.0f, 40.0f);
        camera.mTarget = glm::vec3(0.0f);
        // The position and target were written straight into the camera, so the values derived
        // from them have to be brought up to date.
        camera.UpdateOrbit();
        mHero = Named("Hero");
        ASSERT_NE(nullptr, mHero);
    }

    // Steps until the level's first moments are over and the hero stands on the ground.
    void Settle()
    {
        // Thirty steps of 1/60 s are half a second, past the first 0.3 s in which the hero does
        // nothing.
        Step(30);
        ASSERT_TRUE(control().IsGrounded());
        // Sounds noted so far belong to the level's start and must not count in a test.
        mPlayed.clear();
    }

    // One step, noting the sounds it started.
    void StepNoting(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // Instances are ordered by their number, so the last key is the highest in use, and
            // whatever is above it after the step is new. This is taken anew for each step, so
            // sounds are noted in the order they began.
            const int before = sounds().GetInstances().empty() ? 0 : sounds().GetInstances().rbegin()->first;
            Step();
            for (const auto& entry : sounds().GetInstances())
                if (entry.first > before)
                    mPlayed.push_back(entry.second->mName);
        }
    }

    // The hero at rest at `position`, facing +z.
    void Place(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f))
    {
        mHero->mPosition = position;
        mHero->mOrientation = kIdentity;
        // The position and orientation are written directly, so the cached matrices must be marked
        // stale, or they would still describe the old pose.
        mHero->mWorldMatrixValid = 0;
        mHero->mInvWorldMatrixValid = 0;
        body().mVelocity = velocity;
        // The hero turns towards this over several steps. Left at the last case's value it would
        // turn him away from the pose just set.
        control().mTargetOrientation = kIdentity;
        // Drops what a platform from an earlier case may have left, which would otherwise shift
        // him off the given spot.
        control().mPlatformOffset = glm::vec3(0.0f);
    }

    // Lets go of everything first, so exactly the listed keys are held afterwards. An empty list
    // releases all.
    void Press(std::initializer_list<int> keys)
    {
        ReleaseAll();
        for (int key : keys)
            Hold(key);
    }

    // Looked up on each call through the hero pointer, so these accessors work only after
    // PlayField has set it.
    HeroControlComponent& control() { return mHero->GetComponent<HeroControlComponent>(); }
    nox::PhysicsComponent& body() { return *mHero->mPhysicsComponent; }
    nox::AnimationComponent& animation() { return mHero->GetComponent<nox::AnimationComponent>(); }
    // Clips are identified by the hash of their name, so the names are compared as hashes.
    bool ClipIs(const char* name) { return animation().mClipId == HashString(name); }
    nox::ForceGenerator& gravity() { return *body().FindForceGen(NOX_FG_GRAVITY); }
    static int LiveCount(const std::string& archetype)
    {
        int count = 0;
        // Destroyed objects stay in the list until they are recycled, so those already marked are
        // left out of the count.
        for (const auto& entry : objects().mActiveObjects)
            count += !entry.second->mDestroyPending && entry.second->GetArchetypeName() == archetype;
        return count;
    }

    nox::GameObject* mHero = nullptr;
    std::vector<std::string> mPlayed;
};

// The names keep their document order, so comparing the lists also checks the order in which
// settings are written.
std::vector<std::string> Tags(const tinyxml2::XMLElement* element)
{
    std::vector<std::string> tags;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        tags.push_back(child->Name());
    return tags;
}

// Not normalised: a tilted direction comes out shorter than it went in.
glm::vec3 Flat(const glm::vec3& v)
{
    return glm::vec3(v.x, 0.0f, v.z);
}

// The log file's lines that say a hero cannot be steered, in order.
std::vector<std::string> SteeringReports()
{
    // Reads the whole log, earlier tests' lines included if they are there, so a caller compares
    // the count before and after.
    std::vector<std::string> reports;
    for (const std::string& line : test::Lines(test::LogFile()))
    {
        if (line.find("cannot be steered") != std::string::npos)
            reports.push_back(line);
    }
    return reports;
}
} // namespace

TEST_F(HeroControlComponentTest, KeysSteerAlongTheCameraRelativeDirections)
{
    PlayField();
    Settle();
    // Kept at its flattened length because the diagonal cases add it to the right vector before
    // normalising. A unit view of 0, -0.6, -0.8 flattens to length 0.8, so W with D leads nearer
    // to the right than 45 degrees.
    const glm::vec3 f = Flat(MainCamera().GetForward());
    const glm::vec3 r = MainCamera().GetRight();
    const glm::vec3 none(0.0f);
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        glm::vec3 direction;
    };
    const Case cases[] = {
        {"W: the camera's view, flattened", {NOX_KEY_W}, glm::normalize(f)},
        {"S: back towards the camera", {NOX_KEY_S}, -glm::normalize(f)},
        {"D: the flat right", {NOX_KEY_D}, glm::normalize(Flat(r))},
        {"A: the flat left", {NOX_KEY_A}, -glm::normalize(Flat(r))},
        {"W and D", {NOX_KEY_W, NOX_KEY_D}, glm::normalize(f + r)},
        {"S and A", {NOX_KEY_S, NOX_KEY_A}, glm::normalize(-f - r)},
        {"W and S cancel", {NOX_KEY_W, NOX_KEY_S}, none},
        {"W and S with D strafe", {NOX_KEY_W, NOX_KEY_S, NOX_KEY_D}, glm::normalize(Flat(r))},
        {"A and D cancel", {NOX_KEY_A, NOX_KEY_D}, none},
        {"A and D with W go straight", {NOX_KEY_W, NOX_KEY_A, NOX_KEY_D}, glm::normalize(f)},
        {"nothing held", {}, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from the same spot facing +z, so the turn checked below cannot be left
        // over from the case before.
        Place(glm::vec3(0.0f, 1.0f, 0.0f));
        ReleaseAll();
        for (int key : c.keys)
            Hold(key);
        Step();
        test::ExpectVecNear(c.direction, control().mMoveDirection, 1e-5f);
        // The moving flag must agree with the direction, so opposite keys that cancel count as
        // standing still although keys are held.
        EXPECT_EQ(c.direction != none, (control().mStateFlags & HeroControlComponent::kMoving) != 0);
        if (c.direction != none)
        {
            // The hero turns to face its way; let go, the turn completes within 7 steps.
            Step(30);
            ReleaseAll();
            Step(8);
            test::ExpectVecNear(glm::normalize(Flat(c.direction)), mHero->mOrientation * glm::vec3(0, 0, 1), 1e-4f);
        }
    }
}

// The keys are held from the start and never pressed again, so the last check also shows that they
// take effect as soon as the waiting time is over.
TEST_F(HeroControlComponentTest, NothingHappensInTheLevelsFirstMoments)
{
    PlayField();
    Hold(NOX_KEY_W);
    Hold(NOX_KEY_SPACE);
    // 0.3 s: the eighteenth step's clock is not above it yet (or just so).
    Step(17);
    // Seventeen steps make 0.283 s, still short of the limit.
    EXPECT_EQ(0.0f, body().mVelocity.x);
    EXPECT_EQ(0.0f, body().mVelocity.z);
    EXPECT_TRUE(control().mDistanceHistory.empty());
    EXPECT_EQ(glm::vec3(0.0f), control().mGroundContact.mContactNormal) << "no probe yet";
    EXPECT_FALSE(control().IsGrounded());
    // Twenty steps in all make 0.333 s, safely past the limit whichever way the clock rounds at
    // the eighteenth.
    Step(3);
    EXPECT_TRUE(control().IsGrounded());
    EXPECT_LT(body().mVelocity.z, -1.0f) << "the keys steer from then on";
}

TEST_F(HeroControlComponentTest, StandsStillOnGentleSlopesAndStopsAtOnceOnFlatGround)
{
    PlayField();
    Settle();
    // Flat ground: the horizontal velocity goes at once, the fall goes on.
    Place(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(8.0f, 0.0f, -5.0f));
    Step();
    EXPECT_EQ(0.0f, body().mVelocity.x);
    EXPECT_EQ(0.0f, body().mVelocity.z);
    // Stopping on flat ground leaves gravity on, unlike the hold on a slope below, which switches
    // it off.
    EXPECT_TRUE(gravity().mActive);

    struct Case
    {
        float tilt; // degrees about z
        bool holds;
    };
    // The steepest angle he can stand on lies somewhere between the second and the third case.
    for (const Case& c : {Case{20.0f, true}, Case{35.0f, true}, Case{50.0f, false}})
    {
        SCOPED_TRACE(c.tilt);
        nox::GameObject* ramp = Spawn("Ground.xml", glm::vec3(300.0f, -1.0f, 0.0f));
        ramp->mOrientation = glm::angleAxis(glm::radians(c.tilt), glm::vec3(0, 0, 1));
        ramp->mWorldMatrixValid = 0;
        ramp->mInvWorldMatrixValid = 0;
        const glm::vec3 normal = ramp->mOrientation * glm::vec3(0, 1, 0);
        // Measured along the ramp's normal, so the hero touches the surface alike at every angle.
        // At 20 degrees the normal is about -0.342, 0.940, 0 and he starts near 299.3, 0.87, 0.
        const glm::vec3 start = glm::vec3(300.0f, -1.0f, 0.0f) + normal * 1.99f;
        Place(start);
        // The first half second lets the contact come to rest; only the following second is
        // measured, so the small settling movement does not count as sliding.
        Step(30);
        const glm::vec3 settled = mHero->mPosition;
        Step(60);
        const float moved = glm::length(mHero->mPosition - settled);
        if (c.holds)
        {
            EXPECT_LT(moved, 0.01f) << "slides no further once the first step's fall is damped";
            EXPECT_FALSE(gravity().mActive) << "the hold floats the hero";
        }
        else
        {
            EXPECT_GT(moved, 1.0f) << "too steep: it slides";
        }
        // Removed and recycled at once, because the next case puts its ramp in the same place.
        objects().DestroyObject(ramp);
        objects().RecycleDestroyedObjects();
    }
}

// The speed limit holds for steering only and applies above MaxSpeed, not at it: at exactly 20 the
// hero still gains a full step's worth.
TEST_F(HeroControlComponentTest, SteeringStopsAboveMaxSpeedWhileAJumpKeepsItsFullForce)
{
    PlayField();
    Settle();
    struct Case
    {
        const char* what;
        float speed;   // along +x, the way D steers
        float gained;  // steering's share of the step's change
    };
    // 600 N on 1 kg for 1/60 s: 10 units per second a step.
    const Case cases[] = {{"below MaxSpeed", 15.0f, 10.0f}, {"at MaxSpeed", 20.0f, 10.0f}, {"above", 25.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(c.speed, 0.0f, 0.0f));
        Press({NOX_KEY_D, NOX_KEY_SPACE});
        Step();
        // The drag grows with the square of the speed: at 25 it takes 0.01 x 625 / 60, about 0.1,
        // in one step.
        const float drag = 0.01f * c.speed * c.speed / 60.0f;
        // The take-off adds the steering force once more, whatever the speed.
        EXPECT_NEAR(c.speed + c.gained + 10.0f - drag, body().mVelocity.x, 0.05f);
        EXPECT_NEAR(20.0f - 1.0f, body().mVelocity.y, 0.05f) << "1200 up, less a step of gravity";
        ReleaseAll();
        // A second without keys brings the hero back down and to a stop before he is placed again.
        Step(60);
    }
}

TEST_F(HeroControlComponentTest, HoldingSpaceBoostsForItsCapAndReleasingEndsTheBoost)
{
    PlayField();
    Settle();
    struct Case
    {
        const char* what;
        bool releaseAfterFirstBoost;
        std::vector<float> boosts; // in the steps the probe finds no ground
    };
    // ForceAir 50 up to 3 x 50: three boost steps, then the jump bit goes.
    const Case cases[] = {
        {"held through", false, {50.0f, 100.0f, 150.0f, 0.0f, 0.0f}},
        {"released after one boost", true, {50.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place(glm::vec3(0.0f, 1.0f, 0.0f));
        Press({NOX_KEY_SPACE});
        Step();
        // The take-off sets this bit, and the boost depends on it: without it the loop below would
        // collect only zeros.
        ASSERT_TRUE(control().mStateFlags & HeroControlComponent::kJumpBoost);
        std::vector<float> boosts;
        // Counts boosts, not steps, because the ground probe may still find the ground for a few
        // steps after the take-off.
        while (boosts.size() < c.boosts.size())
        {
            Step();
            if (control().IsGrounded())
            {
                // Once a boost has been noted the hero must stay clear of the ground, otherwise
                // the list would mix two jumps.
                ASSERT_TRUE(boosts.empty()) << "still near the ground: no boost";
                EXPECT_EQ(0.0f, control().mAirBoost);
                continue;
            }
            boosts.push_back(control().mAirBoost);
            if (c.releaseAfterFirstBoost)
                ReleaseAll();
        }
        // The values are small multiples of 50, which a float holds exactly, so they can be
        // compared without a tolerance. The zeros at the end show that the boost stays off.
        EXPECT_EQ(c.boosts, boosts);
        EXPECT_FALSE(control().mStateFlags & HeroControlComponent::kJumpBoost);
        ReleaseAll();
        // A jump with its boost needs longer to come down than a plain one, hence a second and a
        // half.
        Step(90);
    }
}

// Each limit is tried just below and exactly on it: 0.2, 0.6 and 1.0 seconds already belong to the
// heavier landing, and anything under 0.2 is no landing at all.
TEST_F(HeroControlComponentTest, LandingSoundsFollowTheTimeInTheAir)
{
    PlayField();
    Settle();
    struct Case
    {
        float airTime;
        const char* sound; // null: no landing
    };
    const Case cases[] = {{0.19f, nullptr},           {0.2f, "LandingLight.xml"},  {0.59f, "LandingLight.xml"},
                          {0.6f, "LandingMedium.xml"}, {0.99f, "LandingMedium.xml"}, {1.0f, "LandingHeavy.xml"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.airTime);
        Place(glm::vec3(0.0f, 1.0f, 0.0f));
        // Written directly in place of a real fall. The hero stands on the ground, so the next
        // step sees him land after that long in the air.
        control().mAirTime = c.airTime;
        mPlayed.clear();
        // Dust from earlier cases may still be alive, so only the difference is checked.
        const int dust = LiveCount("ParticleHeroLand.xml");
        StepNoting();
        EXPECT_EQ(c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{}, mPlayed);
        EXPECT_EQ(dust + (c.sound ? 1 : 0), LiveCount("ParticleHeroLand.xml"));
        // Contact clears the time even when it was too short to count as a landing, so short hops
        // do not add up.
        EXPECT_EQ(0.0f, control().mAirTime);
    }
}

// The first step has a sound of its own; after that the other two take turns.
TEST_F(HeroControlComponentTest, FootstepsFollowEachOtherEvery038SecondsOfRunning)
{
    PlayField();
    Settle();
    Hold(NOX_KEY_W);
    std::vector<int> at;
    for (int step = 1; step <= 140; ++step)
    {
        // The length before and after tells in which steps a footstep began, whichever sound it
        // was.
        const size_t before = mPlayed.size();
        StepNoting();
        if (mPlayed.size() > before)
            at.push_back(step);
        ASSERT_TRUE(ClipIs("run"));
    }
    const std::vector<std::string> expected = {"Run0.xml", "Run1.xml", "Run2.xml", "Run1.xml", "Run2.xml", "Run1.xml"};
    EXPECT_EQ(expected, mPlayed);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_EQ(23, at[i] - at[i - 1]) << "23 steps make the first 0.38 s";
    // The clip's speed is the body's speed divided by 70, so the legs move faster as he does.
    EXPECT_NEAR(glm::length(body().mVelocity) / 70.0f, animation().mSpeed, 0.01f) << "the run keeps pace";
}

TEST_F(HeroControlComponentTest, ATakeOffPlaysTheJumpOfStandingOrOfRunning)
{
    PlayField();
    Settle();
    struct Case
    {
        const char* what;
        bool running;
        const char* clip;
    };
    const Case cases[] = {{"standing", false, "jumpStand"}, {"running", true, "jumpFrontShoot"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place(glm::vec3(0.0f, 1.0f, 0.0f));
        Press({});
        if (c.running)
            Hold(NOX_KEY_W);
        // Long enough for the running case to pick up speed and for the standing one to be at rest
        // on the ground.
        StepNoting(3);
        // A sound made while getting up to speed must not be mistaken for one of the take-off.
        mPlayed.clear();
        const int dust = LiveCount("ParticleHeroJump.xml");
        // Taken before the jump, since the take-off adds to the velocity while the clip must keep
        // the pace from before it.
        const float pace = glm::length(body().mVelocity) / 70.0f;
        Hold(NOX_KEY_SPACE);
        StepNoting();
        EXPECT_TRUE(ClipIs(c.clip));
        // The jump is played once and does not start over while the hero is in the air.
        EXPECT_FALSE(animation().mLoop);
        // Running, the clip keeps the run's pace.
        EXPECT_FLOAT_EQ(c.running ? pace : 1.1f, animation().mSpeed);
        EXPECT_EQ(std::vector<std::string>{"Jump.xml"}, mPlayed);
        EXPECT_EQ(dust + 1, LiveCount("ParticleHeroJump.xml"));
        Press({});
        Step(90);
    }
}

// W is held from start to end, so the loss and the return of steering come from the messages
// alone.
TEST_F(HeroControlComponentTest, ACinematicTakesControlAndGivesItBack)
{
    PlayField();
    Settle();
    Hold(NOX_KEY_W);
    Step(10);
    ASSERT_TRUE(ClipIs("run"));
    nox::BSplineMessage started(nox::BSplineMessage::kStarted);
    // The handler is called directly, and the checks that follow come before any step: clip and
    // velocity change at once.
    control().OnBSplineMessage(&started);
    EXPECT_FALSE(control().HasControl());
    EXPECT_TRUE(ClipIs("idle02"));
    EXPECT_FLOAT_EQ(0.45f, animation().mSpeed);
    EXPECT_EQ(0.0f, body().mVelocity.z) << "the run stops where the sweep finds it";
    const glm::vec3 stopped = mHero->GetPosition();
    Step(10);
    EXPECT_EQ(0.0f, body().mVelocity.z) << "W held, but no steering";
    EXPECT_NEAR(stopped.z, mHero->GetPosition().z, 1e-3f);
    EXPECT_TRUE(ClipIs("idle02"));
    // A message of another kind, and a null one, must leave the controls as they are.
    nox::BSplineMessage other(7);
    control().OnBSplineMessage(&other);
    control().OnBSplineMessage(nullptr);
    EXPECT_FALSE(control().HasControl());
    nox::BSplineMessage ended(nox::BSplineMessage::kEnded);
    control().OnBSplineMessage(&ended);
    EXPECT_TRUE(control().HasControl());
    // Two steps are enough: steering adds about 10 a step along -z, well past the 5 asked for.
    Step(2);
    EXPECT_LT(body().mVelocity.z, -5.0f);
    EXPECT_TRUE(ClipIs("run"));
}

// The control bit is recorded with the other state flags and comes back with them, both
// ways: a record from within a camera sweep takes the controls away until the sweep, played
// on, ends; a record from before a sweep gives them back in the middle of one.
TEST_F(HeroControlComponentTest, ARecordLoadedBringsTheControlsBackAsTheyWere)
{
    PlayField();
    Settle();
    // The archetype's component is what a record is compared with, so only values that differ from
    // it need to be written.
    const HeroControlComponent& master = mHero->mMaster->GetComponent<HeroControlComponent>();
    nox::MemoryPool pool(1024);
    nox::BSplineMessage started(nox::BSplineMessage::kStarted);
    nox::BSplineMessage ended(nox::BSplineMessage::kEnded);
    for (const bool recordedInSweep : {true, false})
    {
        SCOPED_TRACE(recordedInSweep ? "recorded within a sweep, loaded after it"
                                     : "recorded before a sweep, loaded in it");
        control().OnBSplineMessage(recordedInSweep ? &started : &ended);
        // Both ends go back to the start, so the second case reads its own record and not the
        // first one's.
        pool.mWritePos = pool.mBegin;
        pool.mReadPos = pool.mBegin;
        control().SaveState(&pool, &master, true);
        // The opposite message flips the controls after the record was made, so the state checked
        // below can only have come from loading.
        control().OnBSplineMessage(recordedInSweep ? &ended : &started);
        control().LoadState(&pool, &master);
        EXPECT_EQ(!recordedInSweep, control().HasControl());

        // W steers only with the controls, and the sweep's end gives them back.
        const glm::vec3 from = mHero->GetPosition();
        Hold(NOX_KEY_W);
        Step(10);
        if (recordedInSweep)
        {
            EXPECT_NEAR(from.z, mHero->GetPosition().z, 1e-3f) << "W held, but no steering";
            control().OnBSplineMessage(&ended);
            Step(10);
        }
        // W leads along -z, so having the controls means a clearly smaller z than at the start.
        EXPECT_LT(mHero->GetPosition().z, from.z - 1.0f) << "the hero steers";
        ReleaseAll();
        // A second without keys lets the hero stop, so that the next case begins at rest.
        Step(60);
    }
}

// Covers each part in turn with an archetype lacking just that one, and the camera by taking its
// manager away. The report must name the part and come once, however long the hero goes on without
// it.
TEST_F(HeroControlComponentTest, AHeroMissingAPartItNeedsIsReportedOnceAndNotMoved)
{
    PlayField();
    struct Case
    {
        const char* archetype; // null: the test hero without a main camera
        const char* part;
    };
    const Case cases[] = {{"HeroNoBody.xml", "its body"},
                          {"HeroNoGravity.xml", "its gravity generator"},
                          {"HeroNoDrag.xml", "its drag generator"},
                          {"HeroNoCollider.xml", "its collider"},
                          {nullptr, "a main camera"}};
    nox::System* system = nox::System::Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.part);
        nox::CameraManager* cameras = system->mCameraManager;
        // The last case uses the level's own complete hero, because what is missing there is not
        // part of him.
        nox::GameObject* hero = c.archetype ? Spawn(c.archetype, glm::vec3(100.0f, 1.0f, 0.0f), "Lacking") : mHero;
        if (!c.archetype)
        {
            Place(glm::vec3(0.0f, 1.0f, 0.0f));
            system->mCameraManager = nullptr;
        }
        // Loading an incomplete hero may leave traces of its own; only what comes up during the
        // steps should count.
        test::Caught().Clear();
        const size_t reported = SteeringReports().size();
        const glm::vec3 start = hero->mPosition;
        Press({NOX_KEY_W, NOX_KEY_SPACE});
        // A whole second with keys held, so a report made in every step would show up as sixty.
        Step(60);
        // Put back before the assertions, because one that fails leaves the test at once and the
        // engine would be left without its cameras.
        system->mCameraManager = cameras;
        // An error: a box in the editor-enabled build, the log file in both.
        EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
        const std::vector<std::string> reports = SteeringReports();
        ASSERT_EQ(reported + 1, reports.size());
        EXPECT_NE(std::string::npos, reports.back().find(c.part)) << reports.back();
        EXPECT_TRUE(test::Caught().asserts.empty());
        // Only the horizontal coordinates are compared, so the test makes no claim about whether
        // such a hero falls.
        EXPECT_EQ(start.x, hero->mPosition.x);
        EXPECT_EQ(start.z, hero->mPosition.z);
        ReleaseAll();
        if (c.archetype)
        {
            objects().DestroyObject(hero);
            objects().RecycleDestroyedObjects();
        }
    }
}

TEST_F(HeroControlComponentTest, RidesAPlatformTurningAboutTheVerticalOnly)
{
    PlayField();
    Settle();
    struct Case
    {
        const char* platform;
        float speed;
        bool carried;
    };
    for (const Case& c : {Case{"Spinner.xml", 90.0f, true}, Case{"Tumbler.xml", 5.0f, false}})
    {
        SCOPED_TRACE(c.platform);
        nox::GameObject* platform = Spawn(c.platform, glm::vec3(50.0f, 1.0f, 0.0f));
        // The speed is changed after the platform has been made, so Init has to run again with the
        // new value.
        auto& turning = platform->GetComponent<RotatingObjectComponent>();
        turning.mSpeed = c.speed;
        turning.Init();
        // Two units from the axis, so being carried round shows as a change of position and not
        // only as a turn on the spot.
        Place(glm::vec3(52.0f, 3.0f, 0.0f));
        Step(60);
        if (c.carried)
        {
            // Carried a quarter turn about the platform's centre.
            test::ExpectVecNear(glm::vec3(50.0f, 3.0f, -2.0f), mHero->mPosition, 0.1f);
        }
        else
        {
            EXPECT_NEAR(52.0f, mHero->mPosition.x, 0.05f);
            // Compared exactly: a platform turning about another axis must not turn the hero in
            // the least.
            EXPECT_EQ(kIdentity, mHero->mOrientation);
            EXPECT_EQ(glm::vec3(0.0f), control().mPlatformOffset);
        }
        objects().DestroyObject(platform);
        objects().RecycleDestroyedObjects();
    }
}

TEST_F(HeroControlComponentTest, HangsBelowARewindingPlatformOnlyWhileStandingStill)
{
    PlayField();
    Settle();
    nox::GameObject* raft = Spawn("Raft.xml", glm::vec3(80.0f, 1.0f, 0.0f));
    // Set by hand, so the raft counts as rewinding while time itself runs on as usual.
    raft->GetComponent<TimeRewindComponent>().mGhost = true;
    Place(glm::vec3(80.0f, 3.0f, 0.0f));
    // The hero may have no attachment component at all, or have one whose parent is gone; both
    // mean that he hangs on nothing.
    const auto attached = [this]() {
        const nox::AttachmentComponent* own = mHero->mAttachmentComponent;
        return own && own->mParent.IsValid();
    };
    Step(2);
    EXPECT_TRUE(attached()) << "standing still on a ghost";
    Hold(NOX_KEY_D);
    Step();
    EXPECT_FALSE(attached()) << "a direction key held";
    ReleaseAll();
    // The step with D moved him, so he is put back at rest before the jump is tried.
    Place(glm::vec3(80.0f, 3.0f, 0.0f));
    Step(2);
    ASSERT_TRUE(attached());
    // Space for one step: the latch keeps the hero free for 0.6 s.
    Hold(NOX_KEY_SPACE);
    Step();
    ReleaseAll();
    EXPECT_FALSE(attached());
    // Starts at one because the step with Space has already been taken.
    int free = 1;
    Place(glm::vec3(80.0f, 3.0f, 0.0f));
    while (!attached() && free < 100)
    {
        // Takes away the jump's speed before each step, so he stays on the raft and only the latch
        // can keep him from attaching.
        body().mVelocity = glm::vec3(0.0f);
        Step();
        ++free;
    }
    // At 60 steps a second 0.6 s is 36 steps; the two above it leave room for rounding and for the
    // step in which he attaches. If he never attached, the loop would end at 100 and fail the
    // upper limit.
    EXPECT_GE(free, 36);
    EXPECT_LE(free, 38);
    raft->GetComponent<TimeRewindComponent>().mGhost = false;
    Step();
    EXPECT_FALSE(attached()) << "the platform runs with time again";
}

// A component compares itself with the archetype's and writes only what differs, while the
// archetype's own writes everything. The result tells whether there is anything to keep.
TEST_F(HeroControlComponentTest, WritesItsSettingsAndReportsTagsItDoesNotKnow)
{
    PlayField();
    nox::GameObject* master = objects().LoadObject("Hero.xml", false);
    ASSERT_NE(nullptr, master);
    // An object whose archetype has no hero control, so there is nothing to compare the component
    // with.
    nox::GameObject* bare = Spawn("Bare.xml", glm::vec3(0.0f));
    struct Case
    {
        const char* what;
        HeroControlComponent* component;
        nox::GameObject* archetype;
        bool kept;
        std::vector<std::string> tags;
    };
    const std::vector<std::string> all = {"ForceForward",    "ForceUp",  "ForceAir",         "MaxForceAirMultiplier",
                                          "MaxInclineAngle", "MaxSpeed", "AirControlFactor", "ForwardJumpBias"};
    auto& own = master->GetComponent<HeroControlComponent>();
    const Case cases[] = {
        {"the archetype's own writes all eight", &own, master, true, all},
        {"an instance as its archetype writes none", &control(), master, false, {}},
        {"an archetype without the component", &control(), bare, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        EXPECT_EQ(c.kept, c.component->SaveXML(element, &document, c.archetype));
        EXPECT_EQ(c.tags, Tags(element));
    }
    // One changed value is enough to have something written, and it must be the only tag.
    control().mMaxSpeed = 35.0f;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    control().SaveXML(element, &document, master);
    EXPECT_EQ(std::vector<std::string>{"MaxSpeed"}, Tags(element));

    test::Caught().Clear();
    const std::string unknown = "Unrecognised tag: 'ForceSideways' in hero control component";
    // The log keeps lines from earlier on, so the increase is checked instead of the total.
    const size_t logged = test::Count(test::LogFile(), unknown);
    // An unknown tag without text is passed over, so of these two calls only the second is
    // reported.
    control().ParseXMLElement("SomeTagWithChildren", "", nullptr);
    control().ParseXMLElement("ForceSideways", "12", nullptr);
    // An error: a box in the editor-enabled build, the log file in both.
    EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
    EXPECT_EQ(logged + 1, test::Count(test::LogFile(), unknown));
    // The rejected value of 12 must not have ended up in a setting with a similar name.
    EXPECT_EQ(600.0f, control().mForceForward);
}

TEST_F(HeroControlComponentTest, RecordsItsStateUnderAU32MaskAndLoadingStepsTheHistoryBack)
{
    PlayField();
    Settle();
    const HeroControlComponent& master = mHero->mMaster->GetComponent<HeroControlComponent>();
    nox::MemoryPool pool(1024);

    // A full record sets the 23 low bits and none above: 21 floats and 2 bytes.
    control().SaveState(&pool, &master, false);
    // The mask is at the very front of a record, so its four bytes are copied out of the pool
    // before anything else is looked at.
    u32 mask = 0;
    std::memcpy(&mask, pool.mBegin, sizeof(mask));
    // The number has its 23 lowest bits set, one for each of the 21 floats and 2 bytes that follow
    // the mask.
    EXPECT_EQ(0x7FFFFFu, mask);
    // The sum is 4 + 84 + 2 = 90 bytes, so a field added without its bit, or with the wrong width,
    // shows here.
    EXPECT_EQ(4 + 21 * 4 + 2, pool.mWritePos - pool.mBegin);

    // A hero as its archetype writes the mask alone.
    nox::GameObject* fresh = Spawn("Hero.xml", glm::vec3(0.0f));
    // Only the write position goes back, since the bytes are read from the start of the pool and
    // not through its read position.
    pool.mWritePos = pool.mBegin;
    // The last argument turns on the comparison with the archetype; the full record above passed
    // false and wrote every field.
    fresh->GetComponent<HeroControlComponent>().SaveState(&pool, &master, true);
    std::memcpy(&mask, pool.mBegin, sizeof(mask));
    EXPECT_EQ(0u, mask);
    EXPECT_EQ(4, pool.mWritePos - pool.mBegin);

    // Loading drops the newest travel entry and makes the probe again.
    control().mAirTime = 0.75f;
    control().mFootstepIndex = 2;
    pool.mWritePos = pool.mBegin;
    pool.mReadPos = pool.mBegin;
    control().SaveState(&pool, &master, true);
    // Changed again after saving, so the values checked below can only come from the record.
    control().mAirTime = 0.0f;
    control().mFootstepIndex = 0;
    // Set only after the record was made, so loading has to put it back to zero.
    control().mPushTimer = 0.05f;
    const size_t entries = control().mDistanceHistory.size();
    // More than one entry is needed, so that dropping the newest still leaves some history.
    ASSERT_GT(entries, 1u);
    // The probe belongs to the physics manager and is deleted through it. Clearing the pointer as
    // well leaves loading without a probe, so it has to make a new one.
    nox::System::Instance()->mPhysicsManager->DeletePrimitive(control().mGroundProbe);
    control().mGroundProbe = nullptr;
    control().LoadState(&pool, &master);
    EXPECT_EQ(0.75f, control().mAirTime);
    EXPECT_EQ(2, control().mFootstepIndex);
    EXPECT_EQ(0.0f, control().mPushTimer);
    EXPECT_EQ(entries - 1, control().mDistanceHistory.size());
    ASSERT_NE(nullptr, control().mGroundProbe);
    EXPECT_EQ(NOX_PR_SPHERE, control().mGroundProbe->GetType());
}
