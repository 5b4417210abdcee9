// Level1 under the whole engine on the scripted platform, played as a player plays it: the
// first pad sinks the gate, and every way on, with jumps, along the walls or turning back,
// drops into the pit, where the trap (once only) raises the spikes under the falling hero,
// who dies on them: time stops with the moment before the drop kept. Q played back far
// enough, part way or to the start, leaves the spent trap behind, and W leads over the pit's
// bare floor and through the gate to the goal.
#include "ai/BSplineComponent.h"
#include "core/HashString.h"
#include "game/audio/SFXEffectComponent.h"
#include "game/doors/DoorComponent.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/setpieces/ShatteredMemoryComponent.h"
#include "graphics/CameraManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "support/LevelRouteWorld.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level1.xml completed, next level2.xml";

// Keys held together for a stretch of play, with a jump every `jumpEvery` steps when given
// (Space down for `jumpFor` steps, the first `jumpPhase` steps into the stretch); the
// stretch ends after `steps` steps, or once `until` holds.
struct Stretch
{
    std::vector<int> keys;
    int jumpEvery;
    int steps;
    std::function<bool()> until;
    int jumpFor = 2;
    int jumpPhase = 0;
};

class Level1RouteTest : public test::LevelRouteWorld
{
protected:
    std::string Level() const override { return "level1.xml"; }

    const char* CompletionLine() const override { return kCompleted; }

    DoorComponent& Door(const char* name) const { return Named(name)->GetComponent<DoorComponent>(); }
    bool Dead() const { return Named("Hero") == nullptr; }
    // Every bed of spikes sunk below the pit's floor.
    bool SpikesDown() const
    {
        bool down = true;
        for (nox::GameObject* bed : Beds())
            down = down && bed->GetComponent<DoorComponent>().IsClosed();
        return down;
    }
    // Every bed of spikes risen.
    bool SpikesUp() const
    {
        bool up = true;
        for (nox::GameObject* bed : Beds())
            up = up && bed->GetComponent<DoorComponent>().IsOpen();
        return up;
    }
    bool TrapSprang() const { return !SpikesDown(); }
    bool InPit() const { return !Dead() && Hero().GetPosition().y < -20.0f && Hero().GetPosition().z > -290.0f; }
    bool OnGatePad() const
    {
        const glm::vec3 at = Hero().GetPosition();
        return at.y > -1.0f && at.z < -22.0f && at.z > -38.0f;
    }
    // On the red band at the causeway's end.
    bool OnBand() const
    {
        const glm::vec3 at = Hero().GetPosition();
        return at.y > -1.0f && at.z < -152.0f;
    }

    std::vector<nox::GameObject*> Beds() const
    {
        std::vector<nox::GameObject*> beds;
        const auto named = mSystem->mObjectManager->mNamedObjects.equal_range(HashString("PitSpikes"));
        for (auto it = named.first; it != named.second; ++it)
            beds.push_back(it->second);
        return beds;
    }

    // One step, noting where the hero last stood alive.
    void Track()
    {
        Step();
        if (!Dead())
            mLastAlive = Hero().GetPosition();
    }

    // Whether the stretch ended on its `until` (false when it has none).
    bool Play(const Stretch& stretch)
    {
        bool reached = false;
        for (int key : stretch.keys)
            Hold(key, true);
        for (int step = 1; step <= stretch.steps && !Completed(); ++step)
        {
            const int beat =
                stretch.jumpEvery ? (step + stretch.jumpEvery - stretch.jumpPhase) % stretch.jumpEvery : -1;
            if (beat == 0)
                Hold(NOX_KEY_SPACE, true);
            if (beat == stretch.jumpFor)
                Hold(NOX_KEY_SPACE, false);
            Track();
            reached = stretch.until && stretch.until();
            if (reached)
                break;
        }
        for (int key : stretch.keys)
            Hold(key, false);
        Hold(NOX_KEY_SPACE, false);
        Track();
        return reached;
    }

    // Q held until `back` holds (at most `limit` steps), then let go.
    void PlayBack(const std::function<bool()>& back, int limit = 3000)
    {
        Hold(NOX_KEY_Q, true);
        EXPECT_GT(StepUntil(back, limit), 0);
        Hold(NOX_KEY_Q, false);
        Step();
    }

    // W held into the pit, where the hero dies on the risen spikes and time stops.
    void RunToTheSpikes()
    {
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return Dead(); }, 1800), 0);
        Hold(NOX_KEY_W, false);
        ASSERT_GT(StepUntil([&] { return TimeRewindManager::Global().IsRewinding(); }, 240), 0);
        ASSERT_TRUE(SpikesUp());
    }

    // The hero played back to before the drop, alive with the spikes sunk.
    void PlayBackOutOfThePit()
    {
        PlayBack([&] { return !Dead() && SpikesDown(); });
    }

    // W from wherever the hero is alive, down into the pit over the spent trap, and on
    // through the gate to the goal.
    void RunToTheGoal()
    {
        ASSERT_FALSE(Dead());
        EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 1800, [&] { return InPit() && Hero().GetPosition().y < -39.0f; }}));
        EXPECT_TRUE(SpikesDown()) << "the spent trap sprang again";
        Play({{NOX_KEY_W}, 0, 1800, nullptr});
        EXPECT_TRUE(Completed());
    }

    glm::vec3 mLastAlive{0.0f};
};
} // namespace

// Whatever a player does without the rewind, running on, jumping, along either wall, or
// turning back south from the red band over the first pad, ends in the pit on the risen
// spikes: the trap fills the pit from wall to wall, the walls hold every jump, and the
// spikes rise before the falling hero lands. The hero dies in the pit and no goal is reached.
TEST_F(Level1RouteTest, WithoutTheRewindEveryWayDiesOnTheSpikesInThePit)
{
    const int w = NOX_KEY_W;
    const int s = NOX_KEY_S;
    struct Case
    {
        std::string what;
        std::vector<Stretch> stretches;
    };
    std::vector<Case> cases = {
        {"W alone", {{{w}, 0, 3600, nullptr}}},
        {"W with jumps", {{{w}, 40, 3600, nullptr}}},
        {"W with quick jumps", {{{w}, 17, 3600, nullptr}}},
        {"along the west wall with jumps", {{{w, NOX_KEY_A}, 23, 3600, nullptr}}},
        {"along the east wall with jumps", {{{w, NOX_KEY_D}, 31, 3600, nullptr}}},
        {"W with Space held, the highest jumps", {{{w, NOX_KEY_SPACE}, 0, 3600, nullptr}}},
        {"along the west wall with Space held", {{{w, NOX_KEY_A, NOX_KEY_SPACE}, 0, 3600, nullptr}}},
        {"back south from the red band over the first pad with jumps, then on",
         {{{w}, 0, 1800, [&] { return OnBand(); }},
          {{s}, 29, 900, [&] { return Hero().GetPosition().z > 0.0f; }},
          {{w}, 0, 120, nullptr},
          {{w}, 37, 3600, nullptr}}},
    };
    // Hopping all the way: a hop every 0.7 s with Space tapped, and a high hop (Space held
    // through its rise) every 0.83 s. Where the last hop before the pit takes off depends on
    // when the first one did: 36 steps in, the last high hop flies the pit's whole length.
    // Each ends once time stands still: a hop of a dead hero only resumes time for a step.
    const auto standsStill = [] { return TimeRewindManager::Global().IsRewinding(); };
    for (const int phase : {0, 14, 28})
        cases.push_back(
            {"a hop every 0.7 s, " + std::to_string(phase) + " steps in", {{{w}, 42, 3600, standsStill, 2, phase}}});
    for (const int phase : {12, 36})
        cases.push_back({"a high hop every 0.83 s, " + std::to_string(phase) + " steps in",
                         {{{w}, 50, 3600, standsStill, 15, phase}}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        for (const Stretch& stretch : c.stretches)
            EXPECT_EQ(stretch.until != nullptr, Play(stretch)) << "a stretch ends where it aims";
        EXPECT_FALSE(Completed());
        EXPECT_TRUE(Dead()) << "alive at " << Hero().GetPosition().x << ", " << Hero().GetPosition().y << ", "
                            << Hero().GetPosition().z;
        EXPECT_LT(mLastAlive.y, -20.0f) << "died in the pit";
        EXPECT_GT(mLastAlive.z, -290.0f) << "died in the pit";
        EXPECT_TRUE(SpikesUp());
        EXPECT_TRUE(TimeRewindManager::Global().IsRewinding()) << "time stands still";
    }
}

// The hero's reach, from its controller: a jump is one step of ForceUp 4000 on a body of mass
// 1 (64 units a second up once gravity's 160 has had its step), so it rises about 13; Space
// held adds ForceAir 300 in each of the next 10 steps (5 units a second each), about 33. On
// the ground W pushes ForceForward 900 while the hero runs at MaxSpeed 60 or slower (up to 75),
// and the jump's step adds it once more: about 90 across at take-off, and no steering in the
// air above 36. From the lip (0) to the pit's floor (-40) it flies 1.2 s tapped and 1.7 s
// held, up to 100 and 130 units on: as far as the pit is long (100) and well beyond. The
// pit's far wall is what stops it: its underside 18 above the floor lets a hero 16 tall
// through only with its feet below the points of the risen spikes, and the unseen wall on it
// reaches twice as high as any jump. So a jump from anywhere on the red band, with Space
// tapped or held for as long as it lifts, comes down on the spikes south of the far wall,
// the strongest of them against it.
TEST_F(Level1RouteTest, NoJumpFromTheRedBandGetsPastThePitsFarWall)
{
    float furthest = 0.0f;
    for (const float takeoff : {-160.0f, -175.0f, -185.0f, -190.0f})
        for (const int held : {1, 6, 11, 20})
        {
            SCOPED_TRACE("Space down at z " + std::to_string(takeoff) + " for " + std::to_string(held) + " steps");
            Restart();
            Hold(NOX_KEY_W, true);
            ASSERT_GT(StepUntil([&] { return Hero().GetPosition().z < takeoff; }, 1800), 0);
            Hold(NOX_KEY_SPACE, true);
            for (int step = 0; step < 600 && !Dead() && !Completed(); ++step)
            {
                if (step == held)
                    Hold(NOX_KEY_SPACE, false);
                Track();
                if (!Dead())
                    furthest = std::min(furthest, Hero().GetPosition().z);
            }
            Hold(NOX_KEY_SPACE, false);
            Hold(NOX_KEY_W, false);
            EXPECT_FALSE(Completed());
            ASSERT_TRUE(Dead()) << "alive at " << Hero().GetPosition().x << ", " << Hero().GetPosition().y << ", "
                                << Hero().GetPosition().z;
            EXPECT_LT(mLastAlive.y, -20.0f) << "died in the pit";
            EXPECT_GT(mLastAlive.z, -290.0f) << "died in the pit, south of its far wall";
        }
    EXPECT_LT(furthest, -285.0f) << "the strongest jumps fly the pit's length, to its far wall";
}

// The trap springs only under a hero already falling into the pit, and then the hero is dead
// within a few seconds whatever the player does: however it went over the edge, and
// holding S back towards the causeway, standing still, jumping, or steering west.
TEST_F(Level1RouteTest, OnceTheTrapSpringsTheHeroIsDeadWithinSecondsWhateverItDoes)
{
    const struct
    {
        const char* what;
        std::vector<int> keys;
    } approaches[] = {
        {"running off the edge", {NOX_KEY_W}},
        {"jumping off with Space held", {NOX_KEY_W, NOX_KEY_SPACE}},
        {"off the edge by the west wall", {NOX_KEY_W, NOX_KEY_A}},
    };
    const struct
    {
        const char* what;
        std::vector<int> keys;
        int jumpEvery;
    } responses[] = {
        {"holding S", {NOX_KEY_S}, 0},
        {"standing still", {}, 0},
        {"jumping", {}, 5},
        {"steering west with jumps", {NOX_KEY_A, NOX_KEY_S}, 7},
    };
    for (const auto& approach : approaches)
        for (const auto& response : responses)
        {
            SCOPED_TRACE(std::string(approach.what) + ", then " + response.what);
            Restart();
            ASSERT_TRUE(Play({approach.keys, 0, 1800, [&] { return TrapSprang(); }}));
            EXPECT_LT(mLastAlive.z, -190.0f) << "the trap springs only beyond the edge";
            EXPECT_LT(mLastAlive.y, -2.0f) << "the trap springs only below the causeway's top";
            EXPECT_TRUE(Play({response.keys, response.jumpEvery, 180, [&] { return Dead(); }}))
                << "alive at " << Hero().GetPosition().x << ", " << Hero().GetPosition().y << ", "
                << Hero().GetPosition().z;
        }
}

// Waiting alive anywhere before the trap leaves the level to be finished: on the red band
// and along the causeway's lip, for longer than the rewind's history, the trap does not
// spring and the sign does not show; then the drop, the death, Q and W to the goal.
TEST_F(Level1RouteTest, WaitingOnTheBandAndAlongTheLipSpringsNothing)
{
    const std::string log = test::LogFile();
    ASSERT_TRUE(Play({{NOX_KEY_W}, 0, 1800, [&] { return Hero().GetPosition().z < -186.0f; }}));
    Play({{NOX_KEY_A}, 0, 120, nullptr});
    Play({{NOX_KEY_D}, 0, 240, nullptr});
    Play({{NOX_KEY_S, NOX_KEY_D}, 0, 10, nullptr});
    Play({{}, 0, static_cast<int>(TimeRewindManager::kHistoryLimit) + 600, nullptr});
    ASSERT_FALSE(Dead());
    EXPECT_TRUE(OnBand());
    EXPECT_TRUE(SpikesDown());
    EXPECT_EQ(std::string::npos, test::LogFile().substr(log.size()).find("\"RewindSign\" fades in"));

    RunToTheSpikes();
    PlayBackOutOfThePit();
    RunToTheGoal();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The way a player takes: into the pit and onto the spikes, Q until the spikes are down
// again, then W over the pit's floor and through the gate. However a player goes about it,
// W leads to the goal afterwards: played back just out of the spikes' reach; part way only,
// where the spikes still stand, dying again and then further; back into the camera's sweep
// over the pit, which held the hero while it played and has ended since, and plays on to
// its end again before W steers the hero; back onto the
// first pad and over it again; back to the start, where the first pad sinks the gate anew;
// back to the start, on and back again part way; after dying beyond the gate, played back
// into the pit; and after lying dead in the pit for longer than the rewind's history,
// pressing keys now and then.
TEST_F(Level1RouteTest, QPlayedBackPartWayOrToTheStartThenWLeadsThroughTheGate)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    const auto oldest = [&] { return rewind.IsAtOldest(); };
    const struct
    {
        const char* what;
        std::function<void()> play;
    } cases[] = {
        {"until the spikes are down", [&] { PlayBackOutOfThePit(); }},
        {"part way, above the risen spikes, then further",
         [&]
         {
             PlayBack([&] { return !Dead() && SpikesUp(); });
             EXPECT_TRUE(Play({{NOX_KEY_S}, 0, 180, [&] { return Dead(); }})) << "dies on the spikes again";
             ASSERT_GT(StepUntil([&] { return rewind.IsRewinding(); }, 240), 0);
             PlayBackOutOfThePit();
         }},
        {"into the camera's sweep over the pit, while the hero stood still for it",
         [&]
         {
             // The hero stood still at the first pad's edge for the sweep: played back to
             // that spot, and on into the sweep's midst, which plays again from there.
             const auto standing = [&] { return !Dead() && Hero().GetPosition().z > -18.0f; };
             PlayBack(standing);
             Hold(NOX_KEY_Q, true);
             Steps(60);
             Hold(NOX_KEY_Q, false);
             Step();
             EXPECT_NEAR(-17.5f, Hero().GetPosition().z, 0.5f) << "where the hero stood for the sweep";
             EXPECT_TRUE(Named("GateSweep")->GetComponent<nox::BSplineComponent>().IsRunning());
         }},
        {"onto the first pad, then back and forth over it",
         [&]
         {
             PlayBack([&] { return !Dead() && OnGatePad(); });
             EXPECT_TRUE(Door("Gate").IsOpen());
             EXPECT_TRUE(Play({{NOX_KEY_S}, 0, 600, [&] { return Hero().GetPosition().z > 0.0f; }}));
             EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 600, [&] { return Hero().GetPosition().z < -50.0f; }}));
             EXPECT_TRUE(Play({{NOX_KEY_S}, 11, 600, [&] { return Hero().GetPosition().z > -10.0f; }}));
         }},
        {"to the oldest moment",
         [&]
         {
             PlayBack(oldest);
             EXPECT_GT(Hero().GetPosition().z, 0.0f) << "back at the start";
             EXPECT_TRUE(Door("Gate").IsClosed());
         }},
        {"to the oldest moment, on over the first pad and back again part way",
         [&]
         {
             PlayBack(oldest);
             EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 600, [&] { return Hero().GetPosition().z < -60.0f; }}));
             PlayBack([&] { return Hero().GetPosition().z > -25.0f; });
         }},
        {"through the gate, over a low wall with a high jump and off the terrace's edge, and back into the pit",
         [&]
         {
             PlayBackOutOfThePit();
             EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 1800, [&] { return Hero().GetPosition().z < -330.0f; }}));
             EXPECT_FALSE(Completed());
             ASSERT_TRUE(Play({{NOX_KEY_A, NOX_KEY_SPACE}, 0, 600, [&] { return Dead(); }}))
                 << "the hero falls off the terrace and dies, at " << Hero().GetPosition().x << ", "
                 << Hero().GetPosition().y << ", " << Hero().GetPosition().z;
             ASSERT_GT(StepUntil([&] { return rewind.IsRewinding(); }, 240), 0);
             PlayBack([&] { return !Dead() && InPit() && Hero().GetPosition().z > -280.0f; });
         }},
        {"after lying dead for longer than the history, pressing W, S and Space now and then",
         [&]
         {
             const int keys[] = {NOX_KEY_W, NOX_KEY_S, NOX_KEY_SPACE};
             for (int step = 0; step < static_cast<int>(TimeRewindManager::kHistoryLimit) + 1200; ++step)
             {
                 const int key = keys[(step / 300) % 3];
                 if (step % 300 == 0)
                     Hold(key, true);
                 if (step % 300 == 20)
                     Hold(key, false);
                 Step();
             }
             ASSERT_TRUE(Dead());
             PlayBackOutOfThePit();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        RunToTheSpikes();
        c.play();
        RunToTheGoal();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The camera's sweep over the pit plays however the hero crosses the first pad: a hop over
// it, tapped or held high, starts the sweep in the air, and the hero, held for it, comes down
// on the causeway by the pad and stands there until the sweep gives it back.
TEST_F(Level1RouteTest, AHopOverTheFirstPadStillPlaysTheSweep)
{
    for (const float takeoff : {-2.0f, -8.0f, -14.0f})
        for (const int held : {2, 15})
        {
            SCOPED_TRACE("Space down at z " + std::to_string(takeoff) + " for " + std::to_string(held) + " steps");
            Restart();
            const nox::BSplineComponent& sweep = Named("GateSweep")->GetComponent<nox::BSplineComponent>();
            Hold(NOX_KEY_W, true);
            ASSERT_GT(StepUntil([&] { return Hero().GetPosition().z < takeoff; }, 600), 0);
            Hold(NOX_KEY_SPACE, true);
            Steps(held);
            Hold(NOX_KEY_SPACE, false);
            ASSERT_GT(StepUntil([&] { return sweep.IsRunning(); }, 120), 0) << "the sweep plays";
            Hold(NOX_KEY_W, false);
            Steps(120);
            ASSERT_TRUE(sweep.IsRunning());
            const glm::vec3 stood = Hero().GetPosition();
            EXPECT_NEAR(0.0f, stood.y, 0.5f) << "down on the causeway";
            EXPECT_GT(stood.z, -50.0f) << "by the pad";
            ASSERT_GT(StepUntil([&] { return !sweep.IsRunning(); }, 600), 0);
            EXPECT_TRUE(Hero().GetComponent<HeroControlComponent>().HasControl());
        }
}

// Time played back into the camera's sweep over the pit, which ended long before, plays the
// sweep again: the cinematic camera shows it and the hero stands still for it. W resumes
// time but does not steer while the sweep plays on; its end gives the hero back to the
// player, and W leads to the goal.
TEST_F(Level1RouteTest, TimePlayedBackIntoTheEndedSweepPlaysItAgainAndItsEndGivesTheHeroBack)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    const nox::BSplineComponent& sweep = Named("GateSweep")->GetComponent<nox::BSplineComponent>();
    const auto cinematic = [&]
    {
        const nox::CameraManager* cameras = mSystem->mCameraManager;
        return cameras->GetActiveCamera() == cameras->GetCinematicCamera();
    };
    RunToTheSpikes();
    ASSERT_FALSE(sweep.IsRunning());
    ASSERT_FALSE(cinematic());

    PlayBack([&] { return sweep.IsRunning() && sweep.mCinematicTime < 3.0f; });
    ASSERT_TRUE(rewind.IsRewinding());
    EXPECT_FALSE(Hero().GetComponent<HeroControlComponent>().HasControl());
    EXPECT_TRUE(cinematic());

    const glm::vec3 stood = Hero().GetPosition();
    const float played = sweep.mCinematicTime;
    Hold(NOX_KEY_W, true);
    Steps(30);
    EXPECT_FALSE(rewind.IsRewinding()) << "W resumes time";
    EXPECT_GT(sweep.mCinematicTime, played) << "the sweep plays on";
    EXPECT_NEAR(stood.z, Hero().GetPosition().z, 0.5f) << "W held, but the hero stands for the sweep";

    ASSERT_GT(StepUntil([&] { return !sweep.IsRunning(); }, 600), 0) << "the sweep ends";
    EXPECT_TRUE(Hero().GetComponent<HeroControlComponent>().HasControl());
    EXPECT_FALSE(cinematic());
    Steps(30);
    EXPECT_LT(Hero().GetPosition().z, stood.z - 5.0f) << "the hero steers";
    Hold(NOX_KEY_W, false);
    Step();
    RunToTheGoal();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Once the trap is spent the hero may wait alive in the pit as long as it likes: the way
// through the gate stays open, and W still leads to the goal.
TEST_F(Level1RouteTest, AfterTheSpentTrapWaitingInThePitForMinutesStillLeadsToTheGoal)
{
    RunToTheSpikes();
    PlayBackOutOfThePit();
    // A tap of S resumes time; then the hands leave the keys.
    ASSERT_TRUE(Play({{NOX_KEY_S}, 0, 600, [&] { return InPit() && Hero().GetPosition().y < -39.0f; }}));
    Play({{}, 0, static_cast<int>(TimeRewindManager::kHistoryLimit) + 600, nullptr});
    ASSERT_FALSE(Dead());
    EXPECT_TRUE(SpikesDown());
    RunToTheGoal();
}

// What the way shows a player running it: the stone ball east of the start rolls down its
// ramp and rumbles; on the first pad the camera sweeps over the pit while the gate sinks;
// on the way the memory speaks; as the hero drops into the pit the spikes rise, the rewind
// sign fades in and the sky turns to dusk.
TEST_F(Level1RouteTest, TheWayShowsTheBallTheSweepTheSignAndTheDusk)
{
    const std::string log = test::LogFile();
    const glm::vec3 ball = Named("RollingStone")->GetPosition();
    SFXEffectComponent& sounds = Named("RollingStone")->GetComponent<SFXEffectComponent>();
    nox::BSplineComponent& sweep = Named("GateSweep")->GetComponent<nox::BSplineComponent>();
    bool rumbled = false;
    bool swept = false;
    Hold(NOX_KEY_W, true);
    for (int step = 0; step < 1800 && !Dead(); ++step)
    {
        Step();
        rumbled = rumbled || sounds.mMovingChannel != 0;
        swept = swept || sweep.IsRunning();
    }
    Hold(NOX_KEY_W, false);
    EXPECT_TRUE(rumbled);
    EXPECT_GT(glm::length(Named("RollingStone")->GetPosition() - ball), 10.0f);
    EXPECT_TRUE(swept);
    EXPECT_NE(0, Named("WayMemory")->GetComponent<ShatteredMemoryComponent>().mState) << "the memory on the way spoke";
    EXPECT_EQ(20u, Beds().size());
    EXPECT_TRUE(SpikesUp());
    const std::string now = test::LogFile().substr(log.size());
    EXPECT_NE(std::string::npos, now.find("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in"));
    EXPECT_NE(std::string::npos, now.find("SkyboxManipulatorComponent::OnTriggerRegionMessage | \"DuskSky\" turns"));
    EXPECT_NE(std::string::npos, now.find("KillOnTouchComponent::OnCollision | PitSpikes kills Hero"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
