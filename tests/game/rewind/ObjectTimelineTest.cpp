// One object sent back along its own past while the world runs on: the ghost's steps and
// trails, its time explosions, the rewind's loads of one object's past, the search of the
// global history and the preview of the object's past positions.
#include "game/gameplay/OscillateComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/DebugManager.h"
#include "physics/CollisionDetComponent.h"
#include "support/RewindTestWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
using rewindtest::RewindWorld;

// Records where an object stood in known frames, then changes its time offset or the world's
// history and checks which recorded state the object takes on. A step runs under the current frame
// index and the index then goes up by one, so an object's local frame in that step is the index
// plus its offset, and zero offset means global time. The tests first build a past with
// RunRecording or plain steps, then call the time component or the rewind directly, and compare
// positions exactly, because loaded states are copies and not simulated again. Expected offsets
// and positions therefore depend on how many steps ran before.
class ObjectTimelineTest : public RewindWorld
{
protected:
    // Runs `steps` steps of running time; the object's position after each, by the frame
    // the step was recorded under.
    std::map<s32, glm::vec3> RunRecording(const nox::GameObject* object, int steps)
    {
        std::map<s32, glm::vec3> positions;
        for (int i = 0; i < steps; ++i)
        {
            // Read before the step, since afterwards the index already names the next frame and
            // every position would be filed one frame late.
            const s32 frame = rewind().GetFrameIndex();
            Step();
            positions[frame] = object->mPosition;
        }
        return positions;
    }

    static TimeRewindComponent& TimeOf(nox::GameObject* object) { return object->GetComponent<TimeRewindComponent>(); }
    static nox::GameObjectHandle HandleOf(nox::GameObject* object)
    {
        return nox::GameObjectHandle(object->mID, object);
    }

    // Live objects made from that archetype.
    static int Count(const std::string& archetype)
    {
        int count = 0;
        // Adds one for an exact match of the archetype name and zero otherwise. Objects left from
        // earlier in a test count too, so callers that need a change compare two counts.
        for (const auto& entry : objects().mActiveObjects)
            count += entry.second->GetArchetypeName() == archetype;
        return count;
    }

    static std::vector<u8> Record(nox::GameObject* object)
    {
        // The pool is local, so the bytes written, from mBegin to mWritePos, are copied out before
        // it goes. Two records can then be compared byte by byte.
        nox::MemoryPool pool(1 << 16);
        object->SaveState(&pool, false);
        return std::vector<u8>(pool.mBegin, pool.mWritePos);
    }
};
} // namespace

TEST_F(ObjectTimelineTest, AGhostStepsTwoFramesBackAndLeavesTrailsOnlyAfterItsFirstStep)
{
    Play("Stage.xml");
    nox::GameObject* ball = Spawn("Ball.xml", glm::vec3(0.0f, 50.0f, 0.0f));
    const std::map<s32, glm::vec3> positions = RunRecording(ball, 60);
    TimeRewindComponent& time = TimeOf(ball);
    // Sixty frames, 0 to 59, are recorded, so the first ghost step runs under index 60. With
    // offset -2 it shows local frame 58.
    const s32 start = rewind().GetFrameIndex();

    time.EnterGhostMode();
    Step();
    EXPECT_EQ(-2, time.mTimeOffset);
    EXPECT_EQ(positions.at(start - 2), ball->mPosition);
    EXPECT_TRUE(time.mMovingInTime);
    EXPECT_EQ(0, Count("RewindGhost.xml")) << "no trail on the first step back";

    Step(29);
    // Thirty steps of two give -60. The index rises by one meanwhile, so the local frame goes back
    // only one a step: 60 - 2 = 58, then 61 - 4 = 57, down to 89 - 60 = 29.
    EXPECT_EQ(-60, time.mTimeOffset);
    // The last step ran under frame index start + 29.
    EXPECT_EQ(positions.at(start + 29 - 60), ball->mPosition) << "local frame = frame index + offset";
    // With physics off, the simulation cannot move the ball away from the state loaded for it.
    EXPECT_FALSE(ball->mPhysicsComponent->IsEnabled());
    // About one trail every 0.1 s of the 0.5 s after the first step.
    EXPECT_GE(Count("RewindGhost.xml"), 4);
    // The 29 steps after the first last 0.48 s at 60 steps a second, which holds four whole
    // intervals of 0.1 s; the upper bound leaves room for one more trail.
    EXPECT_LE(Count("RewindGhost.xml"), 5);
}

TEST_F(ObjectTimelineTest, AGhostPassesAStillStretchInOneStep)
{
    Play("Stage.xml");
    Spawn("Floor.xml", glm::vec3(0.0f));
    nox::GameObject* crate = Spawn("Crate.xml", glm::vec3(0.0f, 3.0f, 0.0f));
    const std::map<s32, glm::vec3> positions = RunRecording(crate, 200);
    TimeRewindComponent& time = TimeOf(crate);
    const s32 lastMoved = time.mLastMoved;
    const s32 start = rewind().GetFrameIndex();
    ASSERT_GT(lastMoved, 10) << "the crate fell";
    // The still stretch has to be far longer than the usual two frames, or a jump over it could
    // not be told from an ordinary step.
    ASSERT_LT(lastMoved, start - 50) << "and has lain still since";

    time.EnterGhostMode();
    Step();
    // Had the crate last moved in frame 45, with start at 200, the offset would go straight to
    // -155, local frame 45. The next step runs under index 201 with -157, which is local frame 44.
    EXPECT_EQ(lastMoved - start, time.mTimeOffset) << "straight to its last movement";
    EXPECT_EQ(positions.at(lastMoved), crate->mPosition);
    EXPECT_TRUE(time.mMovingInTime);
    Step();
    EXPECT_EQ(lastMoved - start - 2, time.mTimeOffset);
    EXPECT_EQ(positions.at(lastMoved - 1), crate->mPosition);
}

TEST_F(ObjectTimelineTest, AGhostStopsAtLocalFrameZero)
{
    Play("Stage.xml");
    nox::GameObject* ball = Spawn("Ball.xml", glm::vec3(0.0f, 50.0f, 0.0f));
    const std::map<s32, glm::vec3> positions = RunRecording(ball, 20);
    TimeRewindComponent& time = TimeOf(ball);
    // With 20 frames recorded this is -19, local frame 1 at index 20. Two further back would be
    // -21 and local frame -1, so the very first step already meets the limit.
    time.mTimeOffset = 1 - rewind().GetFrameIndex();

    time.EnterGhostMode();
    for (int i = 0; i < 12; ++i)
    {
        Step();
        // The index has moved on, so the step just run was index - 1. To stay at local frame 0 the
        // offset falls by one a step instead of two: -20, -21, -22 and so on.
        ASSERT_EQ(-(rewind().GetFrameIndex() - 1), time.mTimeOffset) << "step " << i;
        ASSERT_EQ(positions.at(0), ball->mPosition);
        ASSERT_FALSE(time.mMovingInTime);
    }
    EXPECT_EQ(0, Count("RewindGhost.xml"));
}

TEST_F(ObjectTimelineTest, TheGlobalHistoryServesNoGhostFurtherBackThanItsLimit)
{
    Play("Stage.xml");
    nox::GameObject* reach = Spawn("Ball.xml", glm::vec3(0.0f, 50.0f, 0.0f));
    nox::GameObject* beyond = Spawn("Ball.xml", glm::vec3(10.0f, 50.0f, 0.0f));
    const std::map<s32, glm::vec3> reachPositions = RunRecording(reach, 20);
    // Taken after the recording, as this ball is expected to stay exactly where the ghost step
    // finds it.
    const glm::vec3 beyondBefore = beyond->mPosition;
    const s32 start = rewind().GetFrameIndex();
    struct Case
    {
        nox::GameObject* object;
        s32 offset;
    } cases[] = {{reach, -10800}, {beyond, -10801}};
    // Both offsets put the local frame far below zero, 20 - 10800 = -10780 for the first, so the
    // two balls differ in their loading only by the single frame of offset at the limit.
    for (const Case& c : cases)
    {
        TimeRewindComponent& time = TimeOf(c.object);
        time.mTimeOffset = c.offset;
        time.mLastMoved = start;
        time.EnterGhostMode();
    }
    Step();
    EXPECT_EQ(reachPositions.at(0), reach->mPosition) << "the oldest snapshot still serves an offset of 10,800";
    EXPECT_EQ(beyondBefore, beyond->mPosition) << "beyond it only the object's own timeline could";
    // Whether or not a state was loaded, the offset ends at -20, which is local frame 0 at index
    // 20.
    for (const Case& c : cases)
        EXPECT_EQ(-start, TimeOf(c.object).mTimeOffset) << "the offset moves on regardless";
}

TEST_F(ObjectTimelineTest, LoadingPrefersTheObjectsTimelineWhenItHasAnOffset)
{
    Play("Stage.xml");
    nox::GameObject* ball = Spawn("Ball.xml", glm::vec3(0.0f, 50.0f, 0.0f));
    const std::map<s32, glm::vec3> global = RunRecording(ball, 30);
    TimeRewindComponent& time = TimeOf(ball);
    // Behind by 20 steps: frames 30 to 39 store its states under local frames 10 to 19.
    time.mTimeOffset = -20;
    const std::map<s32, glm::vec3> behind = RunRecording(ball, 10);
    const nox::GameObjectHandle handle = HandleOf(ball);

    EXPECT_TRUE(rewind().LoadObjectFrame(handle, 15, false));
    // Local frame 15 with offset -20 was stored in global frame 15 + 20 = 35.
    EXPECT_EQ(behind.at(35), ball->mPosition) << "its own state at local frame 15";
    EXPECT_EQ(-20, time.mTimeOffset);

    EXPECT_TRUE(rewind().LoadObjectFrame(handle, 5, false));
    // The ball's own timeline holds local frames 10 to 19 only, so frame 5 has to come from the
    // global history.
    EXPECT_EQ(global.at(5), ball->mPosition) << "no own state there: the global snapshot";
    EXPECT_EQ(0, time.mTimeOffset) << "as recorded then";

    EXPECT_TRUE(rewind().LoadObjectFrame(handle, 15, false));
    // The same request as the first one gives another state now, because the load before it set
    // the offset to 0. The order of these loads matters.
    EXPECT_EQ(global.at(15), ball->mPosition) << "without an offset the timeline is not asked";

    // Set again by hand, since the timeline is consulted only for an object with an offset. The
    // position below is a marker that any load would overwrite.
    time.mTimeOffset = -20;
    ball->mPosition = glm::vec3(7.0f);
    EXPECT_FALSE(rewind().LoadObjectFrame(handle, 5, true));
    EXPECT_EQ(glm::vec3(7.0f), ball->mPosition) << "snapshots forbidden and no own state: nothing loads";
}

TEST_F(ObjectTimelineTest, TheSnapshotSearchSkipsTheCurrentSnapshotAndEndsOnTheOldest)
{
    Play("Stage.xml");
    nox::GameObject* probe = Spawn("Probe.xml", glm::vec3(0.0f));
    const nox::GameObjectHandle handle = HandleOf(probe);
    EXPECT_EQ(nullptr, rewind().FindObjectInSnapshot(handle, 0)) << "no history";
    Step(5);
    nox::GameObject* late = Spawn("Probe.xml", glm::vec3(1.0f));
    Step(5);
    // The oldest snapshot is frame 0 throughout this test, so a snapshot's index equals its frame
    // number in all the cases below.
    RewindHistory& history = rewind().GetHistory();
    auto recordAt = [&](u32 index, const nox::GameObject* object)
    { return history.FindRecord(history.At(index), object->mID); };

    struct Case
    {
        const char* when;
        s32 frame;
        u32 expected; // snapshot index
    };
    // Frames 0 to 9, the newest current.
    const Case running[] = {{"the current snapshot is skipped", 9, 0},
                            {"an older frame", 5, 5},
                            {"the one before the current", 8, 8},
                            {"a frame never recorded", 42, 0},
                            {"before the oldest", -3, 0}};
    // A frame that is not matched gives the oldest snapshot's record, not null. Both sides are
    // addresses, and EXPECT_EQ compares them as such, not the bytes behind them.
    for (const Case& c : running)
        EXPECT_EQ(recordAt(c.expected, probe), rewind().FindObjectInSnapshot(handle, c.frame)) << c.when;
    // The second probe was spawned after five steps, so its records begin at frame 5. Snapshot 2
    // exists but does not hold it, and the result is null.
    EXPECT_EQ(nullptr, rewind().FindObjectInSnapshot(HandleOf(late), 2)) << "no record of it then";

    // Played back to frame 5: the search starts below it.
    rewind().StepSnapshots(-4, *rewind().GetRewindables());
    // Four snapshots back from frame 9. Frames 6 to 9 are still stored, yet the search no longer
    // matches them, so asking for 7 ends on the oldest.
    ASSERT_EQ(5, history.Current()->mFrameIndex);
    const Case back[] = {
        {"the current snapshot is skipped", 5, 0}, {"newer than the current", 7, 0}, {"older than the current", 4, 4}};
    for (const Case& c : back)
        EXPECT_EQ(recordAt(c.expected, probe), rewind().FindObjectInSnapshot(handle, c.frame)) << c.when;

    // Right after a resume there is no current snapshot: the newest is searched too.
    rewind().Resume(*rewind().GetRewindables());
    ASSERT_EQ(nullptr, history.Current());
    // Resuming dropped frame 5, which was current, and all after it. Frame 4 is the newest but not
    // current, so it is found and not skipped.
    ASSERT_EQ(4, history.Newest().mFrameIndex);
    EXPECT_EQ(recordAt(4, probe), rewind().FindObjectInSnapshot(handle, 4));
    EXPECT_EQ(recordAt(2, probe), rewind().FindObjectInSnapshot(handle, 2));

    EXPECT_EQ(nullptr, rewind().FindObjectInSnapshot(nox::GameObjectHandle(), 2)) << "no object";
}

TEST_F(ObjectTimelineTest, TheHistoryPreviewWalksBackByElevensAndLeavesTheObjectAsItWas)
{
    Play("Stage.xml");
    nox::GameObject* probe = Spawn("Probe.xml", glm::vec3(0.0f));
    // Moves one unit a step along x up to frame 40, lies still until frame 99, moves again
    // from frame 100 to 129.
    auto x = [](s32 frame) { return static_cast<float>(frame <= 40 ? frame : frame < 100 ? 40 : frame - 59); };
    for (s32 frame = 0; frame < 130; ++frame)
    {
        ASSERT_EQ(frame, rewind().GetFrameIndex());
        // The probe is moved by hand, so the old position must be kept before the new one is
        // written. The two then differ in frames 1 to 40 and 100 to 129 only; in the other order
        // they would be equal throughout.
        probe->mPrevPosition = probe->mPosition;
        probe->mPosition = glm::vec3(x(frame), 0.0f, 0.0f);
        Step();
    }
    TimeRewindComponent& time = TimeOf(probe);
    ASSERT_EQ(129, time.mLastMoved);
    probe->mPrevPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    probe->mPrevOrientation = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    // Taken after the previous position and orientation get distinctive values, which are also
    // checked on their own below, so a preview that leaves a peeked state behind shows up.
    const std::vector<u8> before = Record(probe);

    nox::DebugManager& debug = *nox::DebugManager::Instance();
    // Empties the list so that the count and the indices below cover the preview's spheres alone.
    debug.Clear();
    time.ShowHistory();

    // From 110 (below the last movement, 129), each peeked state moved at its own frame, so
    // the walk drops to just below the multiple of 11 under it: 110, 109, 98 (still since
    // 40), 32, 21, 10; below frame 0 the search ends on the oldest snapshot.
    const s32 expected[] = {110, 109, 98, 32, 21, 10};
    ASSERT_EQ(25, debug.mPrimitiveCount);
    for (int i = 0; i < 25; ++i)
    {
        const nox::DebugPrimitive& sphere = debug.mPrimitives[static_cast<size_t>(i)];
        // The six listed frames give x = 51, 50, 40, 32, 21 and 10. The other 19 spheres all
        // repeat the oldest snapshot, at x = 0.
        const float atX = i < 6 ? x(expected[i]) : x(0);
        EXPECT_EQ(atX, sphere.mTransform[3].x) << "sphere " << i;
        // The length of the matrix's first column is the sphere's scale along x. It shrinks from
        // 5.0 to 2.12 at sphere 24, while alpha falls from 255 to 15, so both stay above zero.
        EXPECT_NEAR(5.0f - 0.12f * static_cast<float>(i), glm::length(glm::vec3(sphere.mTransform[0])), 1e-4f);
        EXPECT_EQ(255 - 10 * i, sphere.mColor.a);
        EXPECT_EQ(1, sphere.mFilled);
        EXPECT_EQ(0, sphere.mOnTop);
    }

    EXPECT_EQ(before, Record(probe)) << "the object is as it was";
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), probe->mPrevPosition);
    EXPECT_EQ(glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)), probe->mPrevOrientation);
    EXPECT_EQ(129, time.mLastMoved);
}

TEST_F(ObjectTimelineTest, AGhostPushedIntoAnExplosiveObjectSetsOffATimeExplosion)
{
    Play("Stage.xml");
    struct Case
    {
        const char* what;
        const char* other;
        float penetration;
        bool ghost;
        bool explodes;
    } cases[] = {{"deeper than 0.15", "Keg.xml", 0.16f, true, true},
                 {"0.15 is not enough", "Keg.xml", 0.15f, true, false},
                 {"the other cannot explode", "Marble.xml", 0.16f, true, false},
                 {"not a ghost", "Keg.xml", 0.16f, false, false}};
    float x = 0.0f;
    for (const Case& c : cases)
    {
        // Ten units between cases keep each pair clear of the ones before it.
        x += 10.0f;
        nox::GameObject* ghost = Spawn("Marble.xml", glm::vec3(x, 5.0f, 0.0f));
        // Two spheres of radius 0.5.
        nox::GameObject* other = Spawn(c.other, glm::vec3(x + 1.0f - c.penetration, 5.0f, 0.0f));
        if (c.ghost)
            TimeOf(ghost).EnterGhostMode();
        // No step runs between spawning and the direct call to OnCollision, so both collision
        // shapes are brought up to date here, before the depth is measured.
        ghost->mCollisionDetComponent->UpdatePrimitive();
        other->mCollisionDetComponent->UpdatePrimitive();
        // Counted before the collision, because effects of an earlier case may still be alive. An
        // explosion adds two of the first two kinds but a single burst.
        const int explosions = Count("ExplosionTime.xml");
        const int copies = Count("DeadObjectNoBeams.xml");
        const int bursts = Count("ParticleTimeExplosion.xml");

        nox::GameObjectHandle otherHandle = HandleOf(other);
        TimeOf(ghost).OnCollision(&otherHandle);
        const nox::GameObjectHandle ghostHandle(ghost->mID, ghost);
        EXPECT_EQ(!c.explodes, ghostHandle.IsValid()) << c.what;
        EXPECT_EQ(!c.explodes, otherHandle.IsValid()) << c.what;
        EXPECT_EQ(explosions + (c.explodes ? 2 : 0), Count("ExplosionTime.xml")) << c.what;
        EXPECT_EQ(copies + (c.explodes ? 2 : 0), Count("DeadObjectNoBeams.xml")) << c.what;
        EXPECT_EQ(bursts + (c.explodes ? 1 : 0), Count("ParticleTimeExplosion.xml")) << c.what;
        Step();
    }
}

TEST_F(ObjectTimelineTest, LeavingGhostModeAfterItsStepsBringsBackTheLookBeforeIt)
{
    Play("Stage.xml");
    nox::GameObject* crate = Spawn("Crate.xml", glm::vec3(0.0f, 20.0f, 0.0f));
    nox::GraphicsComponent& look = *crate->mGraphicsComponent;
    // The look is read before ghost mode starts, as this is what leaving it has to bring back.
    const nox::Color rim = look.GetRimColor();
    const int blending = look.GetBlendingMode();
    const float distortion = look.GetDistortionScale();
    Step(30);
    TimeRewindComponent& time = TimeOf(crate);
    time.EnterGhostMode();
    // The states loaded from the history were recorded before the look was saved.
    Step(10);
    time.LeaveGhostMode();
    EXPECT_EQ(rim, look.GetRimColor());
    EXPECT_EQ(blending, look.GetBlendingMode());
    EXPECT_EQ(distortion, look.GetDistortionScale());
    // Ten ghost steps of two frames. Leaving ghost mode keeps the offset, so the next step, under
    // index 40, runs as local frame 20.
    EXPECT_EQ(-20, time.mTimeOffset);

    // Behind global time it runs on, and its states go into its own timeline.
    const float height = crate->mPosition.y;
    Step(5);
    EXPECT_LT(crate->mPosition.y, height);
    EXPECT_EQ(-20, time.mTimeOffset);
    ASSERT_NE(nullptr, rewind().GetTimelines().Find(crate->mID));
}

TEST_F(ObjectTimelineTest, AMinimalObjectFollowsTheRewindAndTheGhostThroughItsClock)
{
    OscillateComponent::RegisterHandler(&OscillateComponent::OnTimeUpdateMessage);
    Play("Stage.xml");
    nox::GameObject* platform = Spawn("Platform.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    // x = 1 + 8 w, w = (sin(2 t) + 1) / 2 for the object's time t (the direction is
    // normalised).
    auto at = [](float seconds) { return 1.0f + 8.0f * (std::sin(2.0f * seconds) + 1.0f) * 0.5f; };
    std::map<s32, float> clocks;
    for (int i = 0; i < 90; ++i)
    {
        const s32 frame = rewind().GetFrameIndex();
        Step();
        // The clock is read after the step, paired with the frame that step ran under, so that a
        // local frame can later be turned back into the time the platform saw.
        clocks[frame] = LevelClock();
        ASSERT_FLOAT_EQ(at(LevelClock()), platform->mPosition.x);
        ASSERT_EQ(2.0f, platform->mPosition.y);
    }

    // Sent back: two local frames a step, its place from its own time.
    TimeRewindComponent& time = TimeOf(platform);
    time.EnterGhostMode();
    for (int i = 0; i < 20; ++i)
    {
        Step();
        // The step just run had index - 1. The first ghost step is 90 - 2 = 88 and the twentieth
        // 109 - 40 = 69, one local frame further back each time.
        const s32 localFrame = rewind().GetFrameIndex() - 1 + time.mTimeOffset;
        ASSERT_EQ(89 - 1 - i, localFrame) << "it moved in every step";
        // Compared with a tolerance, since a time derived from an offset need not equal the
        // recorded clock to the last bit.
        ASSERT_NEAR(at(clocks.at(localFrame)), platform->mPosition.x, 1e-3f) << "step " << i;
    }
    time.LeaveGhostMode();
    Step(10);
    // Frames become seconds at 60 steps a second: after 20 ghost steps the offset is -40, so the
    // platform runs 0.667 s behind the level clock.
    const float offsetSeconds = static_cast<float>(time.mTimeOffset) / 60.0f;
    EXPECT_NEAR(at(LevelClock() + offsetSeconds), platform->mPosition.x, 1e-3f) << "behind global time";

    // The world played back: the recorded offset and the clock bring it back.
    Hold(NOX_KEY_Q);
    Step(15);
    ReleaseAll();
    ASSERT_TRUE(rewind().IsRewinding());
    // Clock and offset are both read again after the playback, because the rewind may have
    // restored other values than those used above.
    EXPECT_NEAR(at(LevelClock() + static_cast<float>(time.mTimeOffset) / 60.0f), platform->mPosition.x, 1e-3f);
}
