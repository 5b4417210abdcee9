// The rewind is exact: a world rewound to an earlier step is that step's world byte for
// byte, and playing the same input on from there repeats the first run byte for byte.
#include "game/spawning/SpawnerComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/GameplayTestWorld.h"
#include "support/MechanicsLevelWorld.h"
#include "support/RewindTestWorld.h"

namespace
{
using rewindtest::RewindWorld;

class RewindExactnessTest : public RewindWorld
{
protected:
    // The scripted input of world step `step` (counted from 1): D held in two stretches,
    // Space pressed in two single steps.
    void Script(int step)
    {
        ReleaseAll();
        if ((step >= 50 && step < 120) || (step >= 400 && step < 450))
            Hold(NOX_KEY_D);
        if (step == 200 || step == 500)
            Hold(NOX_KEY_SPACE);
    }

    s32 CurrentFrame() { return rewind().GetHistory().Current()->mFrameIndex; }
};

// How many recorded bytes differ between two sets of records (0 when equal).
size_t DifferingObjects(const std::map<u32, std::vector<u8>>& a, const std::map<u32, std::vector<u8>>& b)
{
    size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (const auto& entry : a)
    {
        auto other = b.find(entry.first);
        if (other != b.end() && other->second != entry.second)
            ++differing;
    }
    return differing;
}
} // namespace

TEST_F(RewindExactnessTest, ReplayingTheSameInputFromARewoundStepRepeatsTheWorld)
{
    Play("Arena.xml");
    std::map<u32, std::vector<u8>> at300;
    for (int step = 1; step <= 600; ++step)
    {
        Script(step);
        Step();
        if (step == 300)
            at300 = Records();
    }
    const auto at600 = Records();
    ASSERT_NE(at300, at600) << "the bodies move";
    ASSERT_GT(Named("Player")->FindComponent<rewindtest::ProbeComponent>()->mPushes, 0u);

    // Back to the snapshot of world step 300 (recorded as frame 299): at full speed while
    // that is more than six snapshots away, then one snapshot per press of Q.
    ReleaseAll();
    Hold(NOX_KEY_Q);
    Step();
    ASSERT_TRUE(rewind().IsRewinding());
    while (CurrentFrame() - 299 >= 6)
    {
        Hold(NOX_KEY_SHIFT);
        Step();
    }
    ReleaseAll();
    Step();
    while (CurrentFrame() > 299)
    {
        Hold(NOX_KEY_Q);
        Step();
        ReleaseAll();
        Step();
    }
    ASSERT_EQ(299, CurrentFrame());
    EXPECT_EQ(0u, DifferingObjects(at300, Records())) << "the rewound world is the recorded one";

    Hold(NOX_KEY_W);
    Step();
    ASSERT_FALSE(rewind().IsRewinding());
    for (int step = 301; step <= 600; ++step)
    {
        Script(step);
        Step();
    }
    const auto replayed = Records();
    EXPECT_EQ(0u, DifferingObjects(at600, replayed));
    EXPECT_EQ(at600, replayed);
}

namespace
{
// A yard of level mechanics: the player's ball rolls over a pad that opens a gate (which
// closes again by its time limit) and on into a pushable crate, a spawner drops its three
// pebbles, a platform oscillates and a carousel turns with a rider on it.
class MechanicsExactnessTest : public mechtest::MechanicsLevelWorld
{
protected:
    // D held for 35 steps from world step 350: the ball is on its way after the rewind point.
    void Script(int step)
    {
        ReleaseAll();
        if (step >= 350 && step < 385)
            Hold(NOX_KEY_D);
    }

    s32 CurrentFrame() { return rewind().GetHistory().Current()->mFrameIndex; }

    // Back to the snapshot of frame `frame`: at full speed while it is more than six
    // snapshots away, then one snapshot per press of Q.
    void RewindTo(s32 frame)
    {
        ReleaseAll();
        Hold(NOX_KEY_Q);
        Step();
        ASSERT_TRUE(rewind().IsRewinding());
        while (CurrentFrame() - frame >= 6)
        {
            Hold(NOX_KEY_SHIFT);
            Step();
        }
        ReleaseAll();
        Step();
        while (CurrentFrame() > frame)
        {
            Hold(NOX_KEY_Q);
            Step();
            ReleaseAll();
            Step();
        }
        ASSERT_EQ(frame, CurrentFrame());
    }

    void Resume()
    {
        Hold(NOX_KEY_W);
        Step();
        ASSERT_FALSE(rewind().IsRewinding());
    }
};
} // namespace

TEST_F(MechanicsExactnessTest, RewindingAndReplayingTheMechanicsRepeatsEveryRecord)
{
    Play("Yard.xml");
    std::map<u32, std::vector<u8>> at300;
    float gateHighest = 0.0f;
    const glm::vec3 riderStart = Named("Rider")->mPosition;
    float riderFarthest = 0.0f;
    for (int step = 1; step <= 600; ++step)
    {
        Script(step);
        Step();
        if (step == 300)
            at300 = Records();
        gateHighest = std::max(gateHighest, Named("Gate")->mPosition.y);
        riderFarthest = std::max(riderFarthest, glm::length(Named("Rider")->mPosition - riderStart));
    }
    const auto at600 = Records();
    EXPECT_GT(gateHighest, 3.0f) << "the gate opened";
    EXPECT_GT(Named("Crate")->mPosition.x, 6.1f) << "the crate was pushed";
    EXPECT_GT(riderFarthest, 1.5f) << "the rider went round with the carousel";
    EXPECT_EQ(3u, Named("Dropper")->GetComponent<SpawnerComponent>().mSpawnedObjList.size());

    // World step 300 is recorded as frame 299.
    RewindTo(299);
    EXPECT_EQ(0u, DifferingObjects(at300, Records())) << "the rewound world is the recorded one";
    Resume();
    for (int step = 301; step <= 600; ++step)
    {
        Script(step);
        Step();
    }
    const auto replayed = Records();
    EXPECT_EQ(0u, DifferingObjects(at600, replayed));
    EXPECT_EQ(at600, replayed);
}

TEST_F(MechanicsExactnessTest, ASpawnersListNamesTheObjectsTheHistoryRestored)
{
    Play("Yard.xml");
    Step(100);
    SpawnerComponent& spawner = Named("Dropper")->GetComponent<SpawnerComponent>();
    ASSERT_EQ(3u, spawner.mSpawnedObjList.size());
    const u32 first = spawner.mSpawnedObjList.front().GetID();

    // Back to a moment with one pebble: the list names it, and the later two are gone.
    RewindTo(45);
    ASSERT_EQ(1u, spawner.mSpawnedObjList.size());
    EXPECT_EQ(first, spawner.mSpawnedObjList.front().GetID());
    EXPECT_TRUE(spawner.mSpawnedObjList.front().IsValid());
    int pebbles = 0;
    for (const auto& entry : state().mStateObjects.mHandles)
        pebbles += entry.second.IsValid() && entry.second->GetArchetypeName() == "Pebble.xml";
    EXPECT_EQ(1, pebbles);

    Resume();
    Step(90);
    EXPECT_EQ(3u, spawner.mSpawnedObjList.size()) << "the spawner goes on from the restored list";
    for (const nox::GameObjectHandle& pebble : spawner.mSpawnedObjList)
        EXPECT_TRUE(pebble.IsValid());
}

namespace
{
// The hero of the gameplay fixtures runs into a crate it can push and shoves it along one
// axis, locked to that axis while it pushes.
class HeroPushExactnessTest : public gameplaytest::GameplayWorld
{
protected:
    // D held for 40 steps from world step 100, after the rewind point.
    void Script(int step)
    {
        ReleaseAll();
        if (step >= 100 && step < 140)
            Hold(NOX_KEY_D);
    }

    s32 CurrentFrame() { return rewind().GetHistory().Current()->mFrameIndex; }

    // Every record but the stream gun's beams, which the rewind does not record.
    std::map<u32, std::vector<u8>> WorldRecords()
    {
        std::map<u32, std::vector<u8>> records = Records();
        for (auto entry = records.begin(); entry != records.end();)
        {
            const nox::GameObjectHandle object = objects().FindObject(entry->first);
            const bool beam = object.IsValid() && object->GetArchetypeName().compare(0, 7, "GunBeam") == 0;
            entry = beam ? records.erase(entry) : std::next(entry);
        }
        return records;
    }
};
} // namespace

TEST_F(HeroPushExactnessTest, RewindingAndReplayingAPushRepeatsEveryRecord)
{
    PlayLevel("Field.xml");
    nox::Camera& camera = MainCamera();
    camera.mPosition = glm::vec3(0.0f, 30.0f, 40.0f);
    camera.mTarget = glm::vec3(0.0f);
    camera.UpdateOrbit();
    nox::GameObject* crate = Spawn("Pushable.xml", glm::vec3(4.0f, 1.5f, 0.3f), "Crate");
    std::map<u32, std::vector<u8>> at80;
    bool locked = false;
    for (int step = 1; step <= 200; ++step)
    {
        Script(step);
        Step();
        if (step == 80)
            at80 = WorldRecords();
        locked = locked || Named("Hero")->mPhysicsComponent->mFreezePosition[2];
    }
    const auto at200 = WorldRecords();
    ASSERT_TRUE(locked) << "the hero pushed";
    ASSERT_GT(crate->mPosition.x, 8.0f) << "the crate was pushed";

    // Back to world step 80 (frame 79), one snapshot per press of Q at the end.
    ReleaseAll();
    Hold(NOX_KEY_Q);
    Step();
    ASSERT_TRUE(rewind().IsRewinding());
    while (CurrentFrame() - 79 >= 6)
    {
        Hold(NOX_KEY_SHIFT);
        Step();
    }
    ReleaseAll();
    Step();
    while (CurrentFrame() > 79)
    {
        Hold(NOX_KEY_Q);
        Step();
        ReleaseAll();
        Step();
    }
    ASSERT_EQ(79, CurrentFrame());
    EXPECT_EQ(0u, DifferingObjects(at80, WorldRecords())) << "the rewound world is the recorded one";

    Hold(NOX_KEY_W);
    Step();
    ASSERT_FALSE(rewind().IsRewinding());
    for (int step = 81; step <= 200; ++step)
    {
        Script(step);
        Step();
    }
    const auto replayed = WorldRecords();
    EXPECT_EQ(0u, DifferingObjects(at200, replayed));
    EXPECT_EQ(at200, replayed);
}
