// The start level's yard under the whole engine on the scripted platform, walked as a
// player walks it: from the main way north up the side way, over the pad that sinks the
// gate across it, over the switch plate that sets the stone disc turning, into the spikes
// at its end, whose dead copy dissolves while the rewind starts; Q brings the hero back.
#include "game/rewind/TimeRewindManager.h"
#include "graphics/GraphicsComponent.h"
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
    float whole = -1.0f;
    float dissolved = 2.0f;
    for (int steps = 0; !TimeRewindManager::Global().IsRewinding() && steps < 240; ++steps)
    {
        died = died || !Named("Hero");
        if (const nox::GameObject* copy = Named("DeadHero"))
        {
            if (whole < 0.0f)
                whole = copy->mGraphicsComponent->GetDissolveFactor();
            dissolved = copy->mGraphicsComponent->GetDissolveFactor();
        }
        Step();
    }
    EXPECT_TRUE(died);
    ASSERT_GE(whole, 0.0f) << "a dead copy was left";
    EXPECT_LT(dissolved, whole) << "it dissolves";
    ASSERT_TRUE(TimeRewindManager::Global().IsRewinding());

    // Q plays the world back until the hero is there again, before the spikes; S takes it
    // back down the side way in running time.
    plat::fake::PushKey(NOX_KEY_Q, true);
    int back = 0;
    for (; !Named("Hero") && back < 1200; ++back)
        Step();
    Steps(30);
    plat::fake::PushKey(NOX_KEY_Q, false);
    ASSERT_LT(back, 1200) << "Q brings the hero back";
    const float backAt = Named("Hero")->mPosition.z;
    EXPECT_GT(backAt, -33.0f) << "back before the spikes";
    plat::fake::PushKey(NOX_KEY_S, true);
    Steps(10);
    plat::fake::PushKey(NOX_KEY_S, false);
    EXPECT_FALSE(TimeRewindManager::Global().IsRewinding());
    ASSERT_NE(nullptr, Named("Hero"));
    EXPECT_GT(Named("Hero")->mPosition.z, backAt + 2.0f);
    EXPECT_TRUE(test::Caught().asserts.empty());
}
