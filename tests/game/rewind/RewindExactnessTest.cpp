// The rewind is exact: a world rewound to an earlier step is that step's world byte for
// byte, and playing the same input on from there repeats the first run byte for byte.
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
