// The start level's yard under the whole engine on the scripted platform, walked as a
// player walks it: from the main way north up the side way, over the pad that sinks the
// gate across it, over the switch plate that sets the stone disc turning, into the spikes
// at its end, after which the rewind starts.
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "support/StartLevelWorld.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace
{
class StartLevelYardTest : public test::StartLevelWorld
{
protected:
    // Holds W (north, the way the camera looks) until the hero is north of `z` or gone, at
    // most `limit` steps; then lets go. False when the limit was reached.
    bool WalkNorthPast(float z, int limit = 600)
    {
        plat::fake::PushKey(NOX_KEY_W, true);
        int i = 0;
        for (; i < limit && Named("Hero") && Named("Hero")->mPosition.z > z; ++i)
            Step();
        plat::fake::PushKey(NOX_KEY_W, false);
        Step();
        return i < limit;
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
};
} // namespace

TEST_F(StartLevelYardTest, TheSideWaysPadSwitchAndSpikesPlayAsTheHeroWalksIt)
{
    Step();
    nox::GameObject* gate = Named("YardGate");
    nox::GameObject* disc = Named("YardDisc");
    nox::GameObject* hero = Named("Hero");
    ASSERT_TRUE(gate && disc && hero);
    const float closed = gate->mPosition.y;
    const glm::quat still = disc->mOrientation;
    // The hero stands at the foot of the side way, just north of the main one.
    hero->mPosition = hero->mPrevPosition = glm::vec3(80.0f, 0.2f, -4.0f);
    Steps(30);
    EXPECT_EQ(closed, gate->mPosition.y) << "shut before the pad";

    ASSERT_TRUE(WalkNorthPast(-9.0f)) << "onto the pad";
    Steps(60);
    EXPECT_LT(gate->mPosition.y, closed - 3.0f) << "the gate sank into the ground";
    EXPECT_EQ(still, disc->mOrientation) << "the disc waits for its switch";

    ASSERT_TRUE(WalkNorthPast(-27.0f)) << "through the open gate onto the switch plate";
    Steps(30);
    EXPECT_NE(still, disc->mOrientation) << "the switch set the disc turning";

    // On into the spikes: the hero dies, leaving its dead copy, and a second later the
    // rewind starts.
    WalkNorthPast(-36.0f);
    bool died = false;
    bool copied = false;
    for (int steps = 0; !TimeRewindManager::Global().IsRewinding() && steps < 240; ++steps)
    {
        died = died || !Named("Hero");
        copied = copied || Named("DeadHero");
        Step();
    }
    EXPECT_TRUE(died);
    EXPECT_TRUE(copied);
    EXPECT_TRUE(TimeRewindManager::Global().IsRewinding());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
