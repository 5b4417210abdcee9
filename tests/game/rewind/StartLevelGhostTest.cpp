// The start level under the whole engine on the scripted platform: one of its falling
// crates is sent back as a ghost while the rest of the level runs on. It goes back up the
// path it fell, one recorded step per step; released, it falls again behind global time.
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/GraphicsComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/StartLevelWorld.h"

#include <map>

namespace
{
class StartLevelGhostTest : public test::StartLevelWorld
{
protected:
    // Steps, noting the object's position by the frame each step was recorded under.
    void Run(int steps, const nox::GameObject* object, std::map<s32, glm::vec3>& positions)
    {
        for (int i = 0; i < steps; ++i)
        {
            const s32 frame = TimeRewindManager::Global().GetFrameIndex();
            Step();
            positions[frame] = object->mPosition;
        }
    }
};
} // namespace

TEST_F(StartLevelGhostTest, AGhostCrateGoesBackAlongItsPathWhileTheLevelRunsOn)
{
    Step();
    TimeRewindManager& rewind = TimeRewindManager::Global();
    nox::GameObject* crate = Named("CrateB");
    nox::GameObject* other = Named("CrateD");
    ASSERT_TRUE(crate && other);
    ASSERT_TRUE(crate->GetTypeMask() & GAME_GOT_CAN_SINGLE_REWIND) << "the stream gun can take it";
    std::map<s32, glm::vec3> path;
    Run(150, crate, path);
    auto& time = crate->GetComponent<TimeRewindComponent>();
    const s32 landed = time.mLastMoved;
    const float restHeight = crate->mPosition.y;
    ASSERT_LT(landed, rewind.GetFrameIndex() - 10) << "it lies on the ground";

    time.EnterGhostMode();
    const nox::Color ghostRim = nox::ColorFromRGBA(0xFFFF00FFu);
    std::map<s32, glm::vec3> otherPath;
    for (int i = 0; i < 20; ++i)
    {
        Run(1, other, otherPath);
        const s32 localFrame = rewind.GetFrameIndex() - 1 + time.mTimeOffset;
        // Two local frames back while global time takes one step: one recorded step back.
        ASSERT_EQ(landed - i, localFrame) << "step " << i << ": back from its landing";
        ASSERT_EQ(path.at(localFrame), crate->mPosition) << "step " << i;
        ASSERT_EQ(ghostRim, crate->mGraphicsComponent->GetRimColor());
    }
    EXPECT_GT(crate->mPosition.y, restHeight + 1.0f) << "back up in the air";
    EXPECT_NE(otherPath.begin()->second, otherPath.rbegin()->second) << "the other crate kept falling";
    EXPECT_GT(otherPath.begin()->second.y, otherPath.rbegin()->second.y);

    time.LeaveGhostMode();
    const s32 offset = time.mTimeOffset;
    const float released = crate->mPosition.y;
    Step();
    Step();
    EXPECT_LT(crate->mPosition.y, released) << "it falls again";
    EXPECT_EQ(offset, time.mTimeOffset) << "behind global time";
    EXPECT_TRUE(crate->mPhysicsComponent->IsEnabled());
    for (int i = 0; i < 120; ++i)
        Step();
    EXPECT_NEAR(restHeight, crate->mPosition.y, 0.1f) << "and lands again";
    EXPECT_EQ(offset, time.mTimeOffset);
    EXPECT_NE(nullptr, rewind.GetTimelines().Find(crate->mID)) << "its states are kept in its own timeline";
}

TEST_F(StartLevelGhostTest, ACrateSentBackIntoTheChargedCrateOnItSetsOffATimeExplosion)
{
    Step();
    nox::GameObject* crate = Named("CrateA");
    ASSERT_TRUE(crate && Named("ChargedCrate"));
    for (int i = 0; i < 200; ++i)
        Step();
    ASSERT_NEAR(crate->mPosition.y + 2.0f, Named("ChargedCrate")->mPosition.y, 0.1f) << "it lies on the crate";

    crate->GetComponent<TimeRewindComponent>().EnterGhostMode();
    int steps = 0;
    while (Named("ChargedCrate") && steps < 240)
    {
        Step();
        ++steps;
    }
    EXPECT_EQ(nullptr, Named("ChargedCrate")) << "set off within " << steps << " steps";
    EXPECT_EQ(nullptr, Named("CrateA")) << "the ghost goes with it";
    int bursts = 0;
    int copies = 0;
    for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
    {
        bursts += entry.second->GetArchetypeName() == "ParticleTimeExplosion.xml";
        copies += entry.second->GetArchetypeName() == "DeadObjectNoBeams.xml";
    }
    EXPECT_EQ(1, bursts);
    EXPECT_EQ(2, copies);
}
