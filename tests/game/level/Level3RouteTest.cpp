// level3 under the whole engine on the scripted platform, played as a player plays it: W
// runs the hero north, the left button holds the stream gun on what the camera looks at,
// Q turns time back. The way asks for both: the slab that drops across the hall is sent
// back up with the stream gun, and the plank over the chasm that a blast breaks under the
// hero is mended by the rewind, which the time bomb on the way grants, turned back to
// before the blast fell. Holding W alone ends at the slab, and nothing before the time bomb
// can kill the hero. Neither place leaves a hero stuck once time has run on for longer than
// the rewind keeps its past: the line before the slabs drops fresh ones on every crossing,
// and the blast line kills whoever springs it, which stops time. No hop through the narrows
// leaves the time bomb behind. Each sign shows while what it says works, and the camera
// keeps the falling hero in sight.
#include "core/EngineEnums.h"
#include "game/pickups/DetonateOnTouchComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "game/setpieces/UITriggerComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "support/LevelRouteWorld.h"
#include "support/SystemLogLines.h"

#include <algorithm>
#include <glm/common.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level3.xml completed, next levelboss.xml";
// Where the slabs hang (their centre's height) and where the fallen ones stand.
constexpr float kHung = 100.0f;
constexpr float kFallen = 31.0f;
// Longer than the rewind keeps its past, in fixed steps.
constexpr int kLongerThanTheHistory = static_cast<int>(TimeRewindManager::kHistoryLimit) + 60 * 10;

class Level3RouteTest : public test::LevelRouteWorld
{
protected:
    std::string Level() const override { return "level3.xml"; }
    const char* CompletionLine() const override { return kCompleted; }

    void SetUp() override
    {
        LevelRouteWorld::SetUp();
        mLogMark = test::LogFile().size();
    }

    static void HoldGun(bool down) { plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, down); }

    // What the level logged since it started.
    std::string Log() const { return test::LogFile().substr(mLogMark); }
    bool HeroDied() const { return Log().find("kills Hero") != std::string::npos || !Named("Hero"); }
    // W from where the hero stands: over the whole plank, past the chasm, alive.
    void RunsOverThePlankAlive()
    {
        mLogMark = test::LogFile().size();
        Hold(NOX_KEY_W, true);
        EXPECT_GT(StepUntil([&] { return Hero().GetPosition().z < -510.0f; }, 600), 0) << "over the plank";
        Hold(NOX_KEY_W, false);
        EXPECT_NE(nullptr, Named("Plank"));
        EXPECT_FALSE(HeroDied()) << Log();
    }

    TimeRewindManager& Rewind() const { return TimeRewindManager::Global(); }
    const TimeRewindStreamGunComponent& Gun() const { return *Hero().FindComponent<TimeRewindStreamGunComponent>(); }
    // The slabs the hoists hang: a crossing of the line before them hangs fresh ones.
    nox::GameObject* Slab() const { return Named("DropSlab"); }
    nox::GameObject* Glass() const { return Named("GlassSlab"); }
    bool SlabDown() const { return Slab() && Slab()->GetPosition().y < kFallen; }
    bool GlassDown() const { return Glass() && Glass()->GetPosition().y < kFallen; }
    bool GlassLifted() const { return Glass() && Glass()->GetComponent<TimeRewindComponent>().mGhost; }
    const SpawnerComponent& Dropper() const { return Named("Dropper")->GetComponent<SpawnerComponent>(); }
    // Whether a sign over the screen is shown or on its way to it.
    bool SignUp(const char* name) const
    {
        return Named(name)->GetComponent<UITriggerComponent>().mTarget == UITriggerComponent::kShown ||
               Named(name)->GetComponent<UITriggerComponent>().mCurrent == UITriggerComponent::kShown;
    }
    GameplayState& Play() const { return *static_cast<GameplayState*>(mSystem->mStateManager->GetCurrentState()); }
    const nox::Camera& MainCamera() const { return *mSystem->mCameraManager->GetMainCamera(); }

    void PlaceHero(float z)
    {
        nox::GameObject& hero = Hero();
        hero.mPosition = glm::vec3(0.0f, 0.2f, z);
        hero.mWorldMatrixValid = 0;
        hero.mInvWorldMatrixValid = 0;
    }

    // Runs north into the fallen stone slab, holds the stream gun on it until it hangs again
    // and lets go there.
    void LiftTheSlab()
    {
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return SlabDown(); }, 300), 0) << "the slab falls";
        Steps(90);
        HoldGun(true);
        ASSERT_GT(StepUntil([&] { return Gun().mEngagedTarget.mObject == Slab(); }, 30), 0);
        Hold(NOX_KEY_W, false);
        EXPECT_GT(StepUntil([&] { return Slab()->GetPosition().y >= kHung - 0.01f; }, 120), 0) << "back up";
        HoldGun(false);
        Steps(30);
    }

    // From the hall, through the narrows and its time bomb, to the near edge of the chasm.
    void EarnTheRewindAtTheChasm()
    {
        PlaceHero(-215.0f);
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return Rewind().IsRewindAllowed(); }, 300), 0) << "the bomb grants the rewind";
        Hold(NOX_KEY_W, false);
        PlaceHero(-320.0f);
        Steps(60);
        ASSERT_NE(nullptr, Named("Plank"));
        ASSERT_TRUE(Dropper().mSpawnedObjList.empty()) << "nothing has sprung the blast line yet";
    }

    size_t mLogMark = 0;
};
} // namespace

TEST_F(Level3RouteTest, TheStreamGunAndTheRewindLeadToTheGoal)
{
    // The slab drops across the hall once the hero is past the first line.
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return SlabDown(); }, 300), 0) << "it falls to the ground";
    Steps(120);
    EXPECT_NEAR(-95.0f, Hero().GetPosition().z, 1.0f) << "the slab shuts the way";
    EXPECT_FALSE(Rewind().IsRewindAllowed()) << "no rewind before the time bomb";

    // The camera looks straight at it: the left button takes it, and it goes back up along
    // its past; let go there, it stays.
    nox::GameObject& slab = *Slab();
    HoldGun(true);
    ASSERT_GT(StepUntil([&] { return Gun().mEngagedTarget.mObject == &slab; }, 30), 0);
    Hold(NOX_KEY_W, false);
    EXPECT_GT(StepUntil([&] { return slab.GetPosition().y >= kHung - 0.01f; }, 120), 0) << "back up where it hung";
    HoldGun(false);
    Steps(60);
    EXPECT_NEAR(kHung, slab.GetPosition().y, 0.01f) << "it stays up once let go";
    EXPECT_FALSE(slab.GetComponent<TimeRewindComponent>().mGhost);

    // On under it: the pad's turret fires a rewind bullet into the glass wall, which lets the
    // hero through as a ghost; the time bomb in the narrows grants the rewind; on the plank
    // the line lets the blast fall, which breaks the plank under the hero, who falls to its
    // death: time stops there.
    Hold(NOX_KEY_W, true);
    EXPECT_GT(StepUntil([&] { return GlassLifted(); }, 300), 0);
    EXPECT_GT(StepUntil([&] { return Hero().GetPosition().z < -200.0f; }, 300), 0) << "over the ghost";
    EXPECT_GT(StepUntil([&] { return Rewind().IsRewindAllowed(); }, 600), 0) << "the bomb grants the rewind";
    ASSERT_GT(StepUntil([&] { return Named("Plank") == nullptr; }, 600), 0) << "the blast breaks the plank";
    EXPECT_LT(Hero().GetPosition().z, -340.0f) << "under the hero";
    Hold(NOX_KEY_W, false);
    ASSERT_GT(StepUntil([&] { return HeroDied(); }, 180), 0) << "the hero falls into the chasm";
    EXPECT_FALSE(Completed());

    // Q until the plank is whole again, then E forward to the moment the blast has just
    // fallen (the blast's reach breaks the plank a step after it leaves the dropper, and by
    // now Q passes several moments a step, where E, just pressed, plays one): moving on
    // from there, it breaks the plank once more.
    Steps(120);
    const SpawnerComponent& dropper = Dropper();
    EXPECT_TRUE(dropper.mSpawnedObjList.empty()) << "its blast has burnt out";
    mLogMark = test::LogFile().size();
    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Plank") != nullptr; }, 600), 0) << "the rewind mends the plank";
    Hold(NOX_KEY_Q, false);
    Step();
    if (dropper.mSpawnedObjList.empty())
    {
        Hold(NOX_KEY_E, true);
        EXPECT_GT(StepUntil([&] { return !dropper.mSpawnedObjList.empty(); }, 30), 0);
        Hold(NOX_KEY_E, false);
        Step();
    }
    EXPECT_NE(nullptr, Named("Plank"));
    EXPECT_EQ(1u, dropper.mSpawnedObjList.size()) << "the blast is back as well";
    Hold(NOX_KEY_S, true);
    Step();
    Hold(NOX_KEY_S, false);
    EXPECT_FALSE(Rewind().IsRewinding());
    EXPECT_GT(StepUntil([&] { return Named("Plank") == nullptr; }, 120), 0) << "and breaks it again";
    EXPECT_GT(StepUntil([&] { return HeroDied(); }, 180), 0);
    Steps(60);

    // Further back, until the blast has gone up into the dropper: the line that let it fall
    // springs once only, and the plank bears the hero.
    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Plank") != nullptr && dropper.mSpawnedObjList.empty(); }, 600), 0);
    Hold(NOX_KEY_Q, false);
    Step();
    EXPECT_TRUE(Rewind().IsRewinding()) << "let go, Q holds the world where it stands";
    mLogMark = test::LogFile().size();
    Hold(NOX_KEY_W, true);
    Step();
    EXPECT_FALSE(Rewind().IsRewinding()) << "moving resumes time";
    EXPECT_GT(StepUntil([&] { return Hero().GetPosition().z < -510.0f; }, 600), 0) << "over the plank";
    EXPECT_NE(nullptr, Named("Plank")) << "the line, sprung once, lets no blast fall again";
    EXPECT_GT(StepUntil([&] { return Completed(); }, 1200), 0) << Log();
    Hold(NOX_KEY_W, false);
    EXPECT_FALSE(HeroDied()) << Log();
    // On the way to the goal the hero took the orb, and beside it the devourer swallowed the
    // spawner's burning balls.
    EXPECT_EQ(nullptr, Named("TimeOrb"));
    EXPECT_NE(std::string::npos, test::LogFile().find("EatOnTouchComponent::OnCollision | Devourer eats HazardBallShort.xml"));
}

// Holding W, with or without jumps, ends at the fallen slab: 60 units high, it shuts the hall
// from wall to wall, and no goal is reached however long the hero runs.
TEST_F(Level3RouteTest, RunningForwardEndsAtTheFallenSlab)
{
    struct Case
    {
        const char* what;
        bool jumps;
    };
    const Case cases[] = {{"W held", false}, {"W held, Space tapped", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Hold(NOX_KEY_W, true);
        for (int step = 0; step < 60 * 60; ++step)
        {
            if (c.jumps && step % 40 == 0)
                Hold(NOX_KEY_SPACE, true);
            if (c.jumps && step % 40 == 20)
                Hold(NOX_KEY_SPACE, false);
            Step();
        }
        Hold(NOX_KEY_W, false);
        Hold(NOX_KEY_SPACE, false);
        Steps(60);
        EXPECT_FALSE(Completed());
        EXPECT_GT(Hero().GetPosition().z, -100.0f) << "held at the slab";
        EXPECT_FALSE(HeroDied());
    }
}

// Each sign shows while what it says works and goes once it is done. The sign that the
// rewind is still to be earned shows from the start, all the way to the time bomb, while Q
// does nothing; it goes as the bomb is taken and never shows again, not even when a rewind
// takes the hero back before the bomb. The stream gun's sign shows while the hero stands
// before the fallen stone slab, however long, and goes once the slab is back up, though the
// hero stays where it stood: not over the glass slab the gun cannot take, nor at the bomb.
TEST_F(Level3RouteTest, EachSignShowsWhileWhatItSaysWorks)
{
    EXPECT_TRUE(SignUp("RewindLockedSign")) << "on the way to the time bomb from the start";
    EXPECT_NE(std::string::npos, test::LogFile().find("UITriggerComponent::OnTriggerRegionMessage | "
                                                      "\"RewindLockedSign\" fades in\n"));
    EXPECT_FALSE(SignUp("GunSign"));
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return SlabDown(); }, 300), 0);
    Steps(30);
    EXPECT_TRUE(SignUp("GunSign")) << "before the fallen slab";
    Hold(NOX_KEY_W, false);
    Steps(600);
    EXPECT_TRUE(SignUp("GunSign")) << "however long the hero stands there";

    // Q does nothing here.
    Hold(NOX_KEY_Q, true);
    Steps(30);
    Hold(NOX_KEY_Q, false);
    Step();
    EXPECT_FALSE(Rewind().IsRewinding());
    EXPECT_TRUE(SignUp("RewindLockedSign"));

    // The slab sent back up, the hero still before it.
    LiftTheSlab();
    const float stood = Hero().GetPosition().z;
    EXPECT_GT(StepUntil([&] { return !SignUp("GunSign"); }, 3 * 60), 0) << "gone soon after the slab is back";
    EXPECT_NEAR(stood, Hero().GetPosition().z, 1.0f) << "with the hero where it stood";
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return Hero().GetPosition().z < -150.0f; }, 300), 0) << "on the turret's pad";
    EXPECT_FALSE(SignUp("GunSign"));
    EXPECT_TRUE(SignUp("RewindLockedSign")) << "the bomb is still ahead";
    ASSERT_GT(StepUntil([&] { return Rewind().IsRewindAllowed(); }, 600), 0) << "the time bomb";
    Hold(NOX_KEY_W, false);
    EXPECT_GT(StepUntil([&] { return !SignUp("RewindLockedSign"); }, 3 * 60), 0) << "gone with the bomb";
    EXPECT_FALSE(SignUp("GunSign"));

    // Back in the hall, and back before the bomb in time: Q turns time back, and the sign
    // stays away.
    PlaceHero(-120.0f);
    Steps(60);
    EXPECT_FALSE(SignUp("RewindLockedSign")) << "back on the way";
    Hold(NOX_KEY_Q, true);
    Step();
    EXPECT_TRUE(Rewind().IsRewinding());
    ASSERT_GT(StepUntil([&] { return Named("Bomb") != nullptr; }, 600), 0) << "back to before the bomb was taken";
    Hold(NOX_KEY_Q, false);
    Hold(NOX_KEY_W, true);
    Steps(120);
    Hold(NOX_KEY_W, false);
    EXPECT_FALSE(Rewind().IsRewinding());
    EXPECT_FALSE(SignUp("RewindLockedSign"));
}

// A hop through the narrows takes the time bomb however it is timed and wherever across
// the narrows it is made: the bomb's trigger fills them from wall to wall and above any
// jump. W held and Space tapped every 0.7 s from a run-up before the narrows, the taps
// falling at every point of the hero's stride: the bomb bursts, once, before the hero is
// through.
TEST_F(Level3RouteTest, HopsThroughTheNarrowsTakeTheTimeBomb)
{
    constexpr int kTapEvery = 42;
    // From under the stone slab and from just past the glass one (the slabs still hang after
    // a restart), down the middle and along either wall of the narrows.
    for (const float start : {-100.0f, -205.0f})
        for (const float x : {-8.0f, 0.0f, 8.0f})
            for (int phase = 0; phase < kTapEvery; phase += 6)
            {
                SCOPED_TRACE(testing::Message()
                             << "from z " << start << ", x " << x << ", first tap after " << phase << " steps");
                Restart();
                mLogMark = test::LogFile().size();
                PlaceHero(start);
                Hero().mPosition.x = x;
                Steps(5);
                Hold(NOX_KEY_W, true);
                float takenAt = 0.0f;
                int step = 0;
                StepUntil(
                    [&]
                    {
                        Hold(NOX_KEY_SPACE, (step++ + kTapEvery - phase) % kTapEvery < 6);
                        nox::GameObject* bomb = Named("Bomb");
                        if (takenAt == 0.0f && (!bomb || bomb->GetComponent<DetonateOnTouchComponent>().mDetonated))
                            takenAt = Hero().GetPosition().z;
                        return Hero().GetPosition().z < -290.0f;
                    },
                    600);
                Hold(NOX_KEY_W, false);
                Hold(NOX_KEY_SPACE, false);
                Steps(90);
                EXPECT_LT(takenAt, -200.0f) << "taken";
                EXPECT_GT(takenAt, -252.0f) << "before the hero was through";
                EXPECT_EQ(1u, test::Count(
                                  Log(), "DetonateOnTouchComponent::OnTriggerRegionMessage | Bomb is taken and bursts"))
                    << Log();
                EXPECT_TRUE(Rewind().IsRewindAllowed());
                EXPECT_FALSE(HeroDied());
            }
}

// Before the time bomb the rewind is locked, so nothing there may kill: the hero runs into
// every wall of the hall from where it starts, from under the stone slab (hung again, as the
// stream gun leaves it) and from beyond the glass one, and stays alive, never taken for lost
// in time. Running back over the line drops fresh slabs, on nobody.
TEST_F(Level3RouteTest, NothingBeforeTheTimeBombKillsTheHero)
{
    LiftTheSlab();

    struct Case
    {
        float z; // where the hero starts, on the way's middle
        int key;
    };
    const Case cases[] = {
        {20.0f, NOX_KEY_A},   {20.0f, NOX_KEY_D},   {20.0f, NOX_KEY_S},   {20.0f, NOX_KEY_W},   {-120.0f, NOX_KEY_A},
        {-120.0f, NOX_KEY_D}, {-120.0f, NOX_KEY_S}, {-205.0f, NOX_KEY_A}, {-205.0f, NOX_KEY_D}, {-205.0f, NOX_KEY_S},
    };
    for (const Case& c : cases)
    {
        const int key = c.key;
        SCOPED_TRACE(testing::Message() << "from z " << c.z << ", key " << key);
        PlaceHero(c.z);
        Steps(5);
        Hold(key, true);
        // Jumps on the way: no wall is low enough to clear.
        for (int step = 0; step < 240; ++step)
        {
            Hold(NOX_KEY_SPACE, step % 50 < 25);
            Step();
        }
        Hold(key, false);
        Hold(NOX_KEY_SPACE, false);
        Steps(60);
        ASSERT_FALSE(HeroDied()) << Log();
        EXPECT_GT(Hero().GetPosition().y, -1.0f);
        EXPECT_FALSE(Rewind().IsRewinding());
        EXPECT_FALSE(Rewind().IsRewindAllowed()) << "the time bomb is still ahead";
    }
}

// The hall holds no death, so a player may linger there for longer than the rewind keeps its
// past, after which the stream gun and the rewind bullet could no longer follow a fall so
// old. A walk back over the line before the slabs hangs fresh ones, which fall at once: the
// gun lifts the stone one and the bullet the glass one again, whether the hero lingered
// before the first or between the two.
TEST_F(Level3RouteTest, AfterLingeringInTheHallAWalkBackOverTheLineLetsTheSlabsBeLiftedAgain)
{
    struct Case
    {
        const char* what;
        bool liftFirst; // the stone slab lifted before the wait, the hero waiting under it
    };
    const Case cases[] = {{"before the stone slab", false}, {"between the slabs", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        mLogMark = test::LogFile().size();
        if (c.liftFirst)
        {
            LiftTheSlab();
            PlaceHero(-125.0f);
        }
        else
        {
            Hold(NOX_KEY_W, true);
            ASSERT_GT(StepUntil([&] { return SlabDown(); }, 300), 0);
            Hold(NOX_KEY_W, false);
        }
        Steps(kLongerThanTheHistory);
        ASSERT_TRUE(GlassDown());

        // Back south over the line, then north again.
        Hold(NOX_KEY_S, true);
        ASSERT_GT(StepUntil([&] { return Hero().GetPosition().z > -20.0f; }, 600), 0);
        Hold(NOX_KEY_S, false);
        Steps(30);
        EXPECT_TRUE(SlabDown()) << "a fresh slab has fallen";
        LiftTheSlab();
        Hold(NOX_KEY_W, true);
        EXPECT_GT(StepUntil([&] { return GlassLifted(); }, 300), 0) << "the bullet lifts the fresh glass";
        EXPECT_GT(StepUntil([&] { return Hero().GetPosition().z < -215.0f; }, 300), 0) << "over the ghost";
        Hold(NOX_KEY_W, false);
        Steps(10);
        EXPECT_FALSE(HeroDied()) << Log();
        EXPECT_FALSE(Rewind().IsRewinding());
    }
}

// The blast line lies across the plank, 60 units on from its near end: once it has sprung,
// the blast breaks the plank before any hero is off it, whatever the hero does (and however
// it came onto the line), and the fall kills within seconds, so time stops with the moment
// before the blast still in its past. All the way down the camera that follows the hero
// stays in the open between the chasm's walls, under the sky and above the spikes, with
// nothing between it and the hero to fade.
TEST_F(Level3RouteTest, OnceTheBlastLineSpringsTheHeroDiesWithinSecondsInTheCamerasSight)
{
    struct Case
    {
        const char* what;
        bool hopsOntoTheLine; // Space tapped on the way to the line as well
        int after;            // the key held once the line has sprung (0: none)
        bool hops;            // Space tapped after the line
    };
    const Case cases[] = {
        {"runs on", false, NOX_KEY_W, false},
        {"hops on", true, NOX_KEY_W, true},
        {"turns back", false, NOX_KEY_S, false},
        {"hops back", true, NOX_KEY_S, true},
        {"stops and waits", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        EarnTheRewindAtTheChasm();
        mLogMark = test::LogFile().size();
        int step = 0;
        const auto hop = [&](bool hops) { Hold(NOX_KEY_SPACE, hops && ++step % 20 < 10); };
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil(
                      [&]
                      {
                          hop(c.hopsOntoTheLine);
                          return !Dropper().mSpawnedObjList.empty();
                      },
                      300),
                  0)
            << "onto the line";
        Hold(NOX_KEY_W, false);
        if (c.after)
            Hold(c.after, true);
        float farthest = 0.0f;
        float nearest = -1000.0f;
        int outOfSight = 0;
        const int died = StepUntil(
            [&]
            {
                hop(c.hops);
                if (Named("Hero"))
                {
                    farthest = std::min(farthest, Hero().GetPosition().z);
                    nearest = std::max(nearest, Hero().GetPosition().z);
                    const glm::vec3 eye = MainCamera().mPosition;
                    const bool inTheChasm = std::abs(eye.x) < 40.0f && eye.z < -340.0f && eye.z > -500.0f &&
                                            eye.y > -35.0f;
                    outOfSight += !inTheChasm || !Play().mObstructingObjs.mHandles.empty();
                }
                return HeroDied();
            },
            60 * 4);
        if (c.after)
            Hold(c.after, false);
        Hold(NOX_KEY_SPACE, false);
        EXPECT_GT(died, 0) << "dead within four seconds";
        EXPECT_GT(farthest, -500.0f) << "never over the far side";
        EXPECT_LT(nearest, -340.0f) << "never back on the near side";
        EXPECT_EQ(0, outOfSight) << "steps the camera stood outside the chasm or behind something";
        EXPECT_EQ(nullptr, Named("Plank"));
        EXPECT_GT(StepUntil([&] { return Rewind().IsRewinding(); }, 180), 0) << "time stands still";
        EXPECT_FALSE(Completed());
    }
}

// Dead in the chasm, time stands still however long the player waits: the moment before
// the blast fell stays in the past, and Q goes back to it and mends the plank, which then
// bears the hero across; the line, spent, lets no second blast fall.
TEST_F(Level3RouteTest, AHeroLongDeadInTheChasmCanStillMendThePlank)
{
    EarnTheRewindAtTheChasm();
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return HeroDied(); }, 600), 0);
    Hold(NOX_KEY_W, false);
    Steps(kLongerThanTheHistory);

    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Plank") != nullptr && Dropper().mSpawnedObjList.empty(); }, 900), 0);
    Hold(NOX_KEY_Q, false);
    Step();
    RunsOverThePlankAlive();
}

// No run or hop along any edge of the level leaves it. Beyond the chasm the way runs
// between the far side's walls and, on its east, the rail that keeps the hero from the
// burning balls' lane: nobody gets over the rail into the lane (nor onto its top), round its
// south end or off the lane's edge into the void, not even with Space held for the highest
// hops. The hall's walls hold every hop as well, its south wall, the lowest, included. A
// hero that goes over the plank's side falls into the chasm and dies there, in sight.
TEST_F(Level3RouteTest, NoRunOrHopLeavesTheLevel)
{
    const int w = NOX_KEY_W;
    const int a = NOX_KEY_A;
    const int s = NOX_KEY_S;
    const int d = NOX_KEY_D;
    struct Edge
    {
        const char* what;
        glm::vec3 from;
        std::vector<int> keys;
    };
    const Edge edges[] = {
        {"south into the hall's south wall", {0.0f, 0.2f, 20.0f}, {s}},
        {"west into the hall's wall", {0.0f, 0.2f, 20.0f}, {a}},
        {"east into the hall's wall", {0.0f, 0.2f, 20.0f}, {d}},
        {"east from the plank's far end, past the rail's south end", {0.0f, 0.2f, -506.0f}, {d}},
        {"north-east into the rail", {20.0f, 0.2f, -520.0f}, {d, w}},
        {"north along the rail", {38.0f, 0.2f, -512.0f}, {w, d}},
        {"south along the rail to the chasm's edge", {38.0f, 0.2f, -690.0f}, {s, d}},
        {"east across the far side, into the rail", {-36.0f, 0.2f, -600.0f}, {d}},
        {"north along the far side's west wall", {-36.0f, 0.2f, -512.0f}, {w, a}},
        {"north into the far wall", {-34.0f, 0.2f, -600.0f}, {w}},
        {"east off the plank", {0.0f, 0.2f, -470.0f}, {d}},
        {"west off the plank", {0.0f, 0.2f, -470.0f}, {a}},
    };
    // Space tapped every 0.7 s; held for the highest hop every 0.83 s; held throughout.
    struct Hops
    {
        const char* what;
        int every;
        int down;
    };
    const Hops hopStyles[] = {{"runs", 0, 0}, {"hops", 42, 2}, {"high hops", 50, 15}, {"Space held", 1, 1}};
    for (const Edge& edge : edges)
        for (const Hops& hops : hopStyles)
        {
            SCOPED_TRACE(testing::Message() << edge.what << ", " << hops.what);
            Restart();
            mLogMark = test::LogFile().size();
            nox::GameObject& hero = Hero();
            hero.mPosition = edge.from;
            hero.mWorldMatrixValid = 0;
            hero.mInvWorldMatrixValid = 0;
            Steps(30);
            for (int key : edge.keys)
                Hold(key, true);
            glm::vec3 least = edge.from;
            glm::vec3 most = edge.from;
            glm::vec3 lastAlive = edge.from;
            for (int step = 0; step < 360 && Named("Hero"); ++step)
            {
                Hold(NOX_KEY_SPACE, hops.every == 1 || (hops.every && step % hops.every < hops.down));
                Step();
                if (!Named("Hero"))
                    break;
                lastAlive = Hero().GetPosition();
                least = glm::min(least, lastAlive);
                most = glm::max(most, lastAlive);
            }
            for (int key : edge.keys)
                Hold(key, false);
            Hold(NOX_KEY_SPACE, false);
            // The walls' inner faces stand at x -40 and 40 (the rail's at 42), z 40 and -700;
            // the hero reaches 3 units from its middle.
            EXPECT_LT(most.x, 40.0f) << "over the east wall or the rail, into the lane";
            EXPECT_GT(least.x, -38.0f) << "over the west wall";
            EXPECT_LT(most.z, 38.0f) << "over the hall's south wall";
            EXPECT_GT(least.z, -698.0f) << "over the far wall";
            EXPECT_GT(least.y, -40.0f) << "below the chasm's spikes";
            EXPECT_FALSE(Completed());
            if (HeroDied())
            {
                EXPECT_LT(lastAlive.y, -20.0f) << "died on the chasm's spikes";
                EXPECT_LT(std::abs(lastAlive.x), 38.0f) << "between the chasm's walls";
                EXPECT_LT(lastAlive.z, -340.0f) << "in the chasm";
                EXPECT_GT(lastAlive.z, -500.0f) << "in the chasm";
            }
        }
}

// After the blast, Q brings the hero back (and the death text goes) at the last moment it
// was alive: still falling into the chasm, the plank in pieces, so that moving on from
// there ends on the spikes again. Q held on past that, the first moment the plank is whole
// and the blast gone again has the hero standing on the plank, at the line that let the
// blast fall, and moving on from there crosses.
TEST_F(Level3RouteTest, AfterTheBlastQMustBeHeldOnPastTheHerosReturnUntilItStandsOnThePlank)
{
    const char* const back = "GameplayState::UpdateDeath | Hero is back; DeathText.xml goes";
    EarnTheRewindAtTheChasm();
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return HeroDied(); }, 600), 0);
    Hold(NOX_KEY_W, false);
    ASSERT_GT(StepUntil([&] { return Rewind().IsRewinding(); }, 180), 0) << "time stands still";

    mLogMark = test::LogFile().size();
    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Hero") != nullptr; }, 600), 0);
    Hold(NOX_KEY_Q, false);
    Step();
    EXPECT_EQ(1u, test::Count(Log(), back)) << Log();
    EXPECT_LT(Hero().GetPosition().y, -10.0f) << "still falling into the chasm";
    EXPECT_EQ(nullptr, Named("Plank")) << "among the plank's pieces";
    mLogMark = test::LogFile().size();
    Hold(NOX_KEY_W, true);
    EXPECT_GT(StepUntil([&] { return HeroDied(); }, 240), 0) << "moving on from there dies again";
    Hold(NOX_KEY_W, false);
    ASSERT_GT(StepUntil([&] { return Rewind().IsRewinding(); }, 180), 0);

    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Hero") != nullptr; }, 600), 0);
    ASSERT_GT(StepUntil([&] { return Named("Plank") != nullptr && Dropper().mSpawnedObjList.empty(); }, 600), 0);
    Hold(NOX_KEY_Q, false);
    Step();
    const glm::vec3 stands = Hero().GetPosition();
    EXPECT_GT(stands.y, -0.5f) << "on the plank";
    EXPECT_LT(stands.z, -340.0f) << "on the plank";
    EXPECT_GT(stands.z, -403.0f) << "at the line, not beyond it";
    RunsOverThePlankAlive();
}
