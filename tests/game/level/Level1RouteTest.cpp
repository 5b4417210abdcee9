// Level1 under the whole engine on the scripted platform, played as a player plays it: W
// alone runs the hero over both pads into the pit before the shut gate and no further;
// Q plays time back out of the pit, and the lane along the west parapet, past the memory,
// leads over the first pad only, through the open gate to the goal.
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

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level1.xml completed, next level2.xml";

class Level1RouteTest : public test::LevelRouteWorld
{
protected:
    std::string Level() const override { return "level1.xml"; }

    const char* CompletionLine() const override { return kCompleted; }

    DoorComponent& Gate() const { return Named("Gate")->GetComponent<DoorComponent>(); }
    bool InPit() const { return Named("Hero") && Hero().GetPosition().y < -20.0f && Hero().GetPosition().z > -290.0f; }

    // W held (with jumps every `jumpEvery` steps when given) for a minute of the level.
    void RunForward(int jumpEvery)
    {
        Hold(NOX_KEY_W, true);
        for (int step = 1; step <= 3600 && !Completed(); ++step)
        {
            if (jumpEvery && step % jumpEvery == 0)
                Hold(NOX_KEY_SPACE, true);
            if (jumpEvery && step % jumpEvery == 2)
                Hold(NOX_KEY_SPACE, false);
            Step();
        }
        Hold(NOX_KEY_W, false);
        Hold(NOX_KEY_SPACE, false);
    }
};
} // namespace

// Running straight on, with or without jumps, steps on both pads: the gate opens and
// shuts again, and the hero ends in the pit before it.
TEST_F(Level1RouteTest, RunningForwardEndsInThePitBeforeTheShutGate)
{
    const struct
    {
        const char* what;
        int jumpEvery;
    } cases[] = {{"W alone", 0}, {"W with jumps", 40}, {"W with quick jumps", 17}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        RunForward(c.jumpEvery);
        EXPECT_FALSE(Completed());
        ASSERT_NE(nullptr, Named("Hero"));
        EXPECT_TRUE(InPit()) << Hero().GetPosition().x << ", " << Hero().GetPosition().y << ", " << Hero().GetPosition().z;
        EXPECT_TRUE(Gate().IsClosed());
    }
}

// The way a player takes: into the pit, Q back to the start, then along the west lane
// past the memory, over the first pad only and through the gate.
TEST_F(Level1RouteTest, TheRewindAndTheWestLaneLeadToTheGoal)
{
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return InPit(); }, 1800), 0);
    Hold(NOX_KEY_W, false);
    Steps(60);
    ASSERT_TRUE(Gate().IsClosed()) << "the second pad shut the gate again";

    TimeRewindManager& rewind = TimeRewindManager::Global();
    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return rewind.IsAtOldest(); }, 3000), 0);
    Hold(NOX_KEY_Q, false);
    Step();
    EXPECT_GT(Hero().GetPosition().y, -1.0f) << "out of the pit";
    EXPECT_GT(Hero().GetPosition().z, 0.0f) << "back at the start";

    // W and A: the hero runs to the west parapet and along it; once down in the pit, W.
    ShatteredMemoryComponent& memory = Named("LaneMemory")->GetComponent<ShatteredMemoryComponent>();
    Hold(NOX_KEY_W, true);
    Hold(NOX_KEY_A, true);
    ASSERT_GT(StepUntil([&] { return InPit(); }, 1800), 0);
    Hold(NOX_KEY_A, false);
    EXPECT_NE(0, memory.mState) << "the memory in the lane spoke";
    EXPECT_GT(StepUntil([&] { return Completed(); }, 1800), 0);
    Hold(NOX_KEY_W, false);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// What the way shows a player running it: the stone ball east of the start rolls down its
// ramp and rumbles; on the first pad the camera sweeps over the pit while the gate sinks;
// on the second the rewind sign fades in and the sky turns to dusk.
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
    const std::string now = test::LogFile().substr(log.size());
    EXPECT_NE(std::string::npos, now.find("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in"));
    EXPECT_NE(std::string::npos, now.find("SkyboxManipulatorComponent::OnTriggerRegionMessage | \"DuskSky\" turns"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
