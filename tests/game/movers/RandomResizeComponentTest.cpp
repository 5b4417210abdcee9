// A resizing object pulses its size with the level clock; its loop starts once its gravity
// is on, restarts whenever it stopped, is as loud as the hero is near, and keeps its full
// volume right up to the object with no end to its fading.
#include "game/movers/RandomResizeComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{
class RandomResizeTest : public mechtest::MechanicsTest
{
protected:
    float Volume(plat::ChannelHandle channel)
    {
        float volume = -1.0f;
        nox::System::Instance()->mSoundManager->GetSystem().GetVolume(channel, &volume);
        return volume;
    }

    // The channel's 3D distances as the audio layer holds them, (-1, -1) when it has none.
    std::pair<float, float> Distances(plat::ChannelHandle channel)
    {
        std::pair<float, float> distances(-1.0f, -1.0f);
        nox::System::Instance()->mSoundManager->GetSystem().Get3DMinMaxDistance(channel, &distances.first,
                                                                                &distances.second);
        return distances;
    }
};
} // namespace

TEST_F(RandomResizeTest, PulsesWithTheLevelClockWhileActive)
{
    nox::GameObjectHandle pulser = Make("Pulser.xml");
    for (int i = 0; i < 20; ++i)
    {
        Step();
        const float clock = Timing().mLevelClock - Timing().mStep;
        const float size = 0.5f * std::sin(10.0f * clock) + 1.0f;
        EXPECT_FLOAT_EQ(size, pulser->mScale.y);
        EXPECT_FLOAT_EQ(size, pulser->mMaxScale);
    }
    pulser->GetComponent<RandomResizeComponent>().mActive = false;
    const glm::vec3 held = pulser->mScale;
    Step(7);
    EXPECT_EQ(held, pulser->mScale);
}

TEST_F(RandomResizeTest, TheLoopWaitsForGravityRestartsAndFollowsTheHerosDistance)
{
    nox::GameObjectHandle pulser = Make("Pulser.xml");
    RandomResizeComponent& resize = pulser->GetComponent<RandomResizeComponent>();
    Step(10);
    EXPECT_EQ(0, Played("GobblerLoop.xml")) << "silent until its gravity is on";
    FindGravity(*pulser.mObject)->mActive = 1;
    Step();
    EXPECT_EQ(1, Played("GobblerLoop.xml"));
    EXPECT_TRUE(resize.mSoundStarted);
    EXPECT_EQ(1.0f, Volume(resize.mChannel)) << "no hero: the volume is left alone";
    EXPECT_EQ(std::make_pair(0.5f, 10000.0f), Distances(resize.mChannel)) << "full volume at the object";

    nox::GameObjectHandle hero = Make("Runner.xml", glm::vec3(1200.0f, 0.0f, 0.0f), "Hero");
    Step();
    EXPECT_FLOAT_EQ(0.5f, Volume(resize.mChannel));
    hero->mPosition.x = 7000.0f;
    Step();
    EXPECT_EQ(0.0f, Volume(resize.mChannel)) << "below 0.1: silent";
    hero->mPosition.x = 3.0f;
    Step();
    EXPECT_EQ(1.0f, Volume(resize.mChannel)) << "loud near, capped by the sound layer";

    StopChannel(resize.mChannel);
    Step();
    EXPECT_EQ(2, Played("GobblerLoop.xml")) << "restarted once it stopped";
    EXPECT_EQ(std::make_pair(0.5f, 10000.0f), Distances(resize.mChannel)) << "the new channel too";
    Objects().DestroyObject(pulser);
    EXPECT_FALSE(IsChannelPlaying(resize.mChannel)) << "the loop ends with its object";
}
