// Level1 under the whole engine on the scripted platform, played as a player plays it: the
// first pad sinks the gate, the second (across the whole way, once only) raises a second
// gate before it, and every way on, with jumps, along the walls or turning back, ends in the
// pit before the risen gate. Q played back far enough, part way or to the start, leaves the
// spent pad behind, and W leads through the gates to the goal.
#include "ai/BSplineComponent.h"
#include "game/audio/SFXEffectComponent.h"
#include "game/doors/DoorComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/setpieces/ShatteredMemoryComponent.h"
#include "objects/GameObject.h"
#include "states/GameStateManager.h"
#include "support/LevelRouteWorld.h"

#include <glm/geometric.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level1.xml completed, next level2.xml";

// Keys held together for a stretch of play, with a jump every `jumpEvery` steps when given;
// the stretch ends after `steps` steps, or once `until` holds.
struct Stretch
{
    std::vector<int> keys;
    int jumpEvery;
    int steps;
    std::function<bool()> until;
};

class Level1RouteTest : public test::LevelRouteWorld
{
protected:
    std::string Level() const override { return "level1.xml"; }

    const char* CompletionLine() const override { return kCompleted; }

    DoorComponent& Door(const char* name) const { return Named(name)->GetComponent<DoorComponent>(); }
    // The first gate down and the second (whose door "opens" upwards) down too.
    bool WayOpen() const { return Door("Gate").IsOpen() && Door("ShutGate").IsClosed(); }
    // The second gate risen before the first.
    bool WayShut() const { return Door("ShutGate").IsOpen(); }
    bool InPit() const
    {
        return Named("Hero") && Hero().GetPosition().y < -20.0f && Hero().GetPosition().z > -290.0f;
    }
    bool OnGatePad() const
    {
        const glm::vec3 at = Hero().GetPosition();
        return at.y > -1.0f && at.z < -22.0f && at.z > -38.0f;
    }
    bool TrapSprang() const { return WayShut() || Door("ShutGate").IsMoving(); }

    // Whether the stretch ended on its `until` (false when it has none).
    bool Play(const Stretch& stretch)
    {
        bool reached = false;
        for (int key : stretch.keys)
            Hold(key, true);
        for (int step = 1; step <= stretch.steps && !Completed(); ++step)
        {
            if (stretch.jumpEvery && step % stretch.jumpEvery == 0)
                Hold(NOX_KEY_SPACE, true);
            if (stretch.jumpEvery && step % stretch.jumpEvery == 2)
                Hold(NOX_KEY_SPACE, false);
            Step();
            reached = stretch.until && stretch.until();
            if (reached)
                break;
        }
        for (int key : stretch.keys)
            Hold(key, false);
        Hold(NOX_KEY_SPACE, false);
        Step();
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

    // W held into the pit, where the second pad has raised the second gate.
    void RunIntoThePit()
    {
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return InPit(); }, 1800), 0);
        Hold(NOX_KEY_W, false);
        Steps(60);
        ASSERT_TRUE(WayShut()) << "the second pad raised the second gate";
    }
};
} // namespace

// Whatever a player does without the rewind, running on, jumping, along either wall, or
// turning back south from the second pad over the first, ends in the pit before the risen
// gate: the second pad reaches from wall to wall, the walls hold every jump, and nothing
// but the rewind lowers the gate again.
TEST_F(Level1RouteTest, WithoutTheRewindEveryWayEndsInThePitBeforeTheRisenGate)
{
    const int w = NOX_KEY_W;
    const int s = NOX_KEY_S;
    const struct
    {
        const char* what;
        std::vector<Stretch> stretches;
    } cases[] = {
        {"W alone", {{{w}, 0, 3600, nullptr}}},
        {"W with jumps", {{{w}, 40, 3600, nullptr}}},
        {"W with quick jumps", {{{w}, 17, 3600, nullptr}}},
        {"along the west wall with jumps", {{{w, NOX_KEY_A}, 23, 3600, nullptr}}},
        {"along the east wall with jumps", {{{w, NOX_KEY_D}, 31, 3600, nullptr}}},
        {"W with Space held, the highest jumps", {{{w, NOX_KEY_SPACE}, 0, 3600, nullptr}}},
        {"along the west wall with Space held", {{{w, NOX_KEY_A, NOX_KEY_SPACE}, 0, 3600, nullptr}}},
        {"back south over the first pad with jumps, then on",
         {{{w}, 0, 1800, [&] { return TrapSprang(); }},
          {{s}, 29, 900, [&] { return Hero().GetPosition().z > 0.0f; }},
          {{w}, 0, 120, nullptr},
          {{w}, 37, 3600, nullptr}}},
        {"back south from the pit with jumps", {{{w}, 0, 1800, [&] { return InPit(); }}, {{s}, 23, 900, nullptr}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        for (const Stretch& stretch : c.stretches)
            EXPECT_EQ(stretch.until != nullptr, Play(stretch)) << "a stretch ends where it aims";
        EXPECT_FALSE(Completed());
        ASSERT_NE(nullptr, Named("Hero")) << "the hero died";
        EXPECT_TRUE(InPit()) << Hero().GetPosition().x << ", " << Hero().GetPosition().y << ", " << Hero().GetPosition().z;
        EXPECT_TRUE(WayShut());
    }
}

// The way a player takes: into the pit, Q until the risen gate is down again, then W through
// the gates. However a player goes about it, W leads to the goal afterwards: played back
// just off the spent second pad; back onto the first pad and over it again; back to the
// start, where the first pad sinks the gate anew; back to the start, on and back again part
// way; and after dying beyond the gates, played back into the pit.
TEST_F(Level1RouteTest, QPlayedBackPartWayOrToTheStartThenWLeadsThroughTheGates)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    const auto oldest = [&] { return rewind.IsAtOldest(); };
    const struct
    {
        const char* what;
        std::function<void()> play;
    } cases[] = {
        {"until the risen gate is down", [&] { PlayBack([&] { return Door("ShutGate").IsClosed(); }); }},
        {"onto the first pad, then back and forth over it",
         [&] {
             PlayBack([&] { return OnGatePad(); });
             EXPECT_TRUE(Door("Gate").IsOpen());
             EXPECT_TRUE(Play({{NOX_KEY_S}, 0, 600, [&] { return Hero().GetPosition().z > 0.0f; }}));
             EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 600, [&] { return Hero().GetPosition().z < -50.0f; }}));
             EXPECT_TRUE(Play({{NOX_KEY_S}, 11, 600, [&] { return Hero().GetPosition().z > -10.0f; }}));
         }},
        {"to the oldest moment",
         [&] {
             PlayBack(oldest);
             EXPECT_GT(Hero().GetPosition().z, 0.0f) << "back at the start";
             EXPECT_TRUE(Door("Gate").IsClosed());
         }},
        {"to the oldest moment, on over the first pad and back again part way",
         [&] {
             PlayBack(oldest);
             EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 600, [&] { return Hero().GetPosition().z < -60.0f; }}));
             PlayBack([&] { return Hero().GetPosition().z > -25.0f; });
         }},
        {"through the gates, over a low wall with a high jump and off the terrace's edge, and back into the pit",
         [&] {
             PlayBack([&] { return Door("ShutGate").IsClosed(); });
             EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 1800, [&] { return Hero().GetPosition().z < -330.0f; }}));
             EXPECT_FALSE(Completed());
             ASSERT_TRUE(Play({{NOX_KEY_A, NOX_KEY_SPACE}, 0, 600, [&] { return !Named("Hero"); }}))
                 << "the hero falls off the terrace and dies, at " << Hero().GetPosition().x << ", "
                 << Hero().GetPosition().y << ", " << Hero().GetPosition().z;
             ASSERT_GT(StepUntil([&] { return rewind.IsRewinding(); }, 240), 0);
             PlayBack([&] { return Named("Hero") && InPit() && Hero().GetPosition().z > -280.0f; });
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        RunIntoThePit();
        c.play();
        ASSERT_NE(nullptr, Named("Hero"));

        EXPECT_TRUE(Play({{NOX_KEY_W}, 0, 1800, [&] { return InPit(); }}));
        EXPECT_TRUE(WayOpen()) << "the second pad sprang again";
        Play({{NOX_KEY_W}, 0, 1800, nullptr});
        EXPECT_TRUE(Completed());
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// What the way shows a player running it: the stone ball east of the start rolls down its
// ramp and rumbles; on the first pad the camera sweeps over the pit while the gate sinks;
// on the way the memory speaks; on the second pad the rewind sign fades in and
// the sky turns to dusk.
TEST_F(Level1RouteTest, TheWayShowsTheBallTheSweepTheSignAndTheDusk)
{
    const std::string log = test::LogFile();
    const glm::vec3 ball = Named("RollingStone")->GetPosition();
    SFXEffectComponent& sounds = Named("RollingStone")->GetComponent<SFXEffectComponent>();
    nox::BSplineComponent& sweep = Named("GateSweep")->GetComponent<nox::BSplineComponent>();
    bool rumbled = false;
    bool swept = false;
    Hold(NOX_KEY_W, true);
    for (int step = 0; step < 900 && !InPit(); ++step)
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
    const std::string now = test::LogFile().substr(log.size());
    EXPECT_NE(std::string::npos, now.find("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in"));
    EXPECT_NE(std::string::npos, now.find("SkyboxManipulatorComponent::OnTriggerRegionMessage | \"DuskSky\" turns"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
