// Playback and the player's controls, through a gameplay state running the real step
// order with scripted keys: the speed ramp, both ends of the history, resuming, the left
// button, the level switch, re-creation and discarding, fast-forward.
#include "nox/Config.h"
#include "support/RewindTestWorld.h"

#include "platform/Memory.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cmath>

namespace
{
using rewindtest::Probes;
using rewindtest::RewindWorld;

class TimeRewindManagerTest : public RewindWorld
{
protected:
    // Runs `steps` steps of running time, then starts a rewind with Q (held from then on)
    // in the step after them, which records the last step.
    void RunThenPressQ(int steps)
    {
        Step(steps);
        Hold(NOX_KEY_Q);
        Step();
        ASSERT_TRUE(rewind().IsRewinding());
    }

    // This is for use while a rewind runs: right after a resume Current() is null, and there is no
    // snapshot to read a frame from.
    s32 CurrentFrame() { return rewind().GetHistory().Current()->mFrameIndex; }

    // Runs `steps` steps of running time; the level clock each recorded frame holds.
    std::map<s32, float> RunRecordingClocks(int steps)
    {
        std::map<s32, float> clocks;
        for (int i = 0; i < steps; ++i)
        {
            // The frame index is read before the step because recording moves it on by one; read
            // afterwards, each clock would be filed under the frame that follows it.
            const s32 frame = rewind().GetFrameIndex();
            Step();
            clocks[frame] = LevelClock();
        }
        return clocks;
    }
};

// The sink is a plain function with no object to write to, so the text gathers in a function-local
// static. It outlives a single test, which is why the user clears it first.
std::string& DebugText()
{
    static std::string text;
    return text;
}

void CollectDebugText(const std::string& text)
{
    DebugText() += text;
}
} // namespace

// Frames 0 to 998 are recorded by the loop and 999 by the step that starts the rewind. Ten updates
// of six frames then lead from 999 to 939, whatever the ramp's own velocity is at that time.
TEST_F(TimeRewindManagerTest, ShiftPlaysSixStepsPerUpdateAndRestoresTheLevelClock)
{
    Play("Arena.xml");
    std::map<s32, float> clocks = RunRecordingClocks(999);
    Hold(NOX_KEY_SHIFT);
    RunThenPressQ(0);
    EXPECT_EQ(999, CurrentFrame());
    std::vector<s32> speeds{sounds().GetSpeed()};
    for (int i = 0; i < 10; ++i)
    {
        Step();
        speeds.push_back(sounds().GetSpeed());
    }
    EXPECT_EQ(939, rewind().GetFrameIndex());
    EXPECT_EQ(939, CurrentFrame());
    // An exact comparison of floats holds because the clock is put back from the snapshot;
    // counting it down again by step lengths would gather rounding errors.
    EXPECT_EQ(clocks[939], LevelClock());
    EXPECT_EQ(-6.0f, rewind().GetAppliedSpeed());
    // The first update sets the velocity to -1 and the nine after it add -0.01 each, which makes
    // -1.09. Shift replaces the applied speed but leaves this ramp running underneath.
    EXPECT_NEAR(-1.09f, rewind().GetRewindVelocity(), 1e-5f) << "the ramp goes on under Shift";
    // The first entry is taken before any playback update. The first update still leaves the
    // sounds at 0, and the other nine show -6.
    EXPECT_EQ((std::vector<s32>{0, 0, -6, -6, -6, -6, -6, -6, -6, -6, -6}), speeds);
}

// The ramp adds 0.01 per update, so going from 1 to 6 takes about 500 updates and the 520 here
// include some at the cap. They use up roughly 1,620 frames, and the 3,000 recorded ones keep the
// oldest end from cutting a move short.
TEST_F(TimeRewindManagerTest, TheRampGrowsFromOneToSixAndReversingStartsAtOne)
{
    Play("Stage.xml");
    Spawn("Probe.xml", glm::vec3(0.0f));
    RunThenPressQ(3000);
    std::vector<s32> moves;
    for (int i = 0; i < 520; ++i)
    {
        const s32 before = CurrentFrame();
        Step();
        moves.push_back(before - CurrentFrame());
    }
    EXPECT_EQ(1, moves.front());
    // A move is the velocity cut down to whole frames: at index 90 it is about 1.90 and still
    // moves one frame, at index 110 about 2.10 and moves two. Close to index 100 the rounding of
    // the float sum would decide.
    EXPECT_EQ(1, moves[90]);
    EXPECT_EQ(2, moves[110]);
    EXPECT_EQ(6, moves.back());
    EXPECT_EQ(-6.0f, rewind().GetRewindVelocity());
    for (size_t i = 1; i < moves.size(); ++i)
        ASSERT_GE(moves[i], moves[i - 1]) << "update " << i;

    // Changing direction throws the built-up speed away: the first forward update moves one frame
    // at velocity 1, though the rewind was at -6 just before.
    Release(NOX_KEY_Q);
    Hold(NOX_KEY_E);
    const s32 before = CurrentFrame();
    Step();
    EXPECT_EQ(before + 1, CurrentFrame());
    EXPECT_EQ(1.0f, rewind().GetRewindVelocity());
}

TEST_F(TimeRewindManagerTest, TheWorldFreezesAtBothEndsAndWithNeitherKeyHeld)
{
    Play("Arena.xml");
    std::map<s32, float> clocks = RunRecordingClocks(40);
    Hold(NOX_KEY_SHIFT);
    RunThenPressQ(0);
    // From frame 40, six updates of six frames reach frame 4 and the seventh is held at 0, so the
    // last three of these ten already stand at the oldest end.
    Step(10);
    ASSERT_TRUE(rewind().IsAtOldest());
    EXPECT_EQ(0, CurrentFrame());
    const std::string reached = "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached at frame 0,";
    EXPECT_EQ(1u, LogLines(reached)) << "once when the rewind gets there";
    const auto oldest = Records();
    Step(3);
    EXPECT_EQ(0, rewind().GetFrameIndex());
    EXPECT_EQ(clocks[0], LevelClock());
    EXPECT_EQ(oldest, Records()) << "nothing moves at the oldest end";
    // The applied speed still tells what the keys ask for, while the sounds follow what really
    // moves, which is nothing here.
    EXPECT_EQ(-6.0f, rewind().GetAppliedSpeed());
    EXPECT_EQ(0, sounds().GetSpeed());

    // Forward by one, then neither key: frozen in between.
    ReleaseAll();
    Hold(NOX_KEY_E);
    Step();
    ReleaseAll();
    Step(5);
    EXPECT_EQ(1, rewind().GetFrameIndex());
    EXPECT_EQ(0.0f, rewind().GetAppliedSpeed());
    EXPECT_EQ(0.0f, rewind().GetRewindVelocity());
    EXPECT_EQ(0, sounds().GetSpeed());
    EXPECT_FALSE(rewind().IsAtOldest());
    EXPECT_FALSE(rewind().IsAtNewest());
    EXPECT_EQ(1u, LogLines(reached)) << "not again while it stays there";

    // Forward to the newest end: nothing more is loaded there and the sounds stay held.
    Hold(NOX_KEY_E);
    Hold(NOX_KEY_SHIFT);
    // Seven updates are just enough: six of them lead from frame 1 to 37, and the last would reach
    // 43 but stops at the newest frame, 40.
    Step(7);
    EXPECT_TRUE(rewind().IsAtNewest());
    EXPECT_EQ(40, CurrentFrame());
    const auto newest = Records();
    Step(5);
    EXPECT_EQ(newest, Records());
    EXPECT_EQ(0, sounds().GetSpeed());
    // Holding E at the newest end resumes time only after 1.5 seconds, and the few steps spent
    // here are far below that.
    EXPECT_TRUE(rewind().IsRewinding());
}

TEST_F(TimeRewindManagerTest, PushingForwardAtTheNewestStepResumesAfterOneAndAHalfSeconds)
{
    Play("Stage.xml");
    RunThenPressQ(60);
    Release(NOX_KEY_Q);
    ASSERT_TRUE(rewind().IsAtNewest());

    // Released before 1.5 s: the timer starts over.
    Hold(NOX_KEY_E);
    // At 60 steps a second these 80 steps are about 1.33 seconds, just short of the limit. Had the
    // timer survived the release, the loop below would end after some ten steps instead of about
    // 90.
    Step(80);
    Release(NOX_KEY_E);
    Step();
    Hold(NOX_KEY_E);
    int steps = 0;
    // The bound of 200 ends the loop even if time never resumes, so that case shows up as a failed
    // check and not as a hanging test.
    while (rewind().IsRewinding() && steps < 200)
    {
        Step();
        ++steps;
    }
    EXPECT_FALSE(rewind().IsRewinding());
    EXPECT_GE(steps, 90);
    EXPECT_LE(steps, 91);
    EXPECT_EQ(60, rewind().GetFrameIndex()) << "resumed at the newest step, which is recorded again";
    // Frames 0 to 60 were recorded, 61 in all. The snapshot resumed from is dropped along with
    // anything newer, which leaves 0 to 59 and makes 60 the next frame to record.
    EXPECT_EQ(60u, rewind().GetHistory().Count());
}

TEST_F(TimeRewindManagerTest, ResumingCutsTheNewerHistoryAndRecordsFromThere)
{
    Play("Arena.xml");
    RunThenPressQ(199);
    // The ramp stays below 2 during these 50 updates, from 1.00 to 1.49, so each one moves a
    // single frame: 199 down to 149.
    Step(50);
    Release(NOX_KEY_Q);
    ASSERT_EQ(149, CurrentFrame());
    // The place of frame 149 in the pool is noted before the cut, to show later that the step
    // recorded anew is written to the same place.
    const u32 position = rewind().GetHistory().Current()->mDataOffset;

    Hold(NOX_KEY_W);
    Step();
    EXPECT_FALSE(rewind().IsRewinding());
    // The step that resumes records nothing itself. Frames 149 to 199 are gone, 0 to 148 remain,
    // and no snapshot is current until the next step is recorded.
    EXPECT_EQ(149u, rewind().GetHistory().Count());
    EXPECT_EQ(nullptr, rewind().GetHistory().Current());
    EXPECT_EQ(148, rewind().GetHistory().Newest().mFrameIndex);
    EXPECT_EQ(149, rewind().GetFrameIndex());
    EXPECT_EQ(1, sounds().GetSpeed());

    Release(NOX_KEY_W);
    Step();
    EXPECT_EQ(150u, rewind().GetHistory().Count());
    EXPECT_EQ(149, rewind().GetHistory().Newest().mFrameIndex);
    EXPECT_EQ(position, rewind().GetHistory().Newest().mDataOffset);
    EXPECT_EQ(150, rewind().GetFrameIndex());
}

TEST_F(TimeRewindManagerTest, EveryResumeKeyEndsTheRewindAndSpaceIsReplayed)
{
    // The value -1 is no key: it selects the left mouse button, which ends a rewind as the keys
    // do.
    for (int key : std::vector<int>{NOX_KEY_W, NOX_KEY_A, NOX_KEY_S, NOX_KEY_D, NOX_KEY_SPACE, -1})
    {
        SCOPED_TRACE(key);
        Play("Arena.xml");
        RunThenPressQ(90);
        Step(5);
        ReleaseAll();
        // A step with no key held comes first, to show that letting go of Q alone does not end the
        // rewind and that the key pressed next is what does.
        Step();
        ASSERT_TRUE(rewind().IsRewinding());
        if (key < 0)
            mButtonHeld = true;
        else
            Hold(key);
        Step();
        EXPECT_FALSE(rewind().IsRewinding());
        ReleaseAll();

        // The player ball rests on the floor; only a replayed Space throws it up.
        nox::GameObject* player = Named("Player");
        ASSERT_NE(nullptr, player);
        Step();
        // The keys were let go before this step, so an upward speed can come only from the press
        // of Space that the manager gives back to the input after resuming.
        EXPECT_EQ(key == NOX_KEY_SPACE, player->mPhysicsComponent->mVelocity.y > 1.0f);
        Step();
        EXPECT_FALSE(input().IsKeyTriggered(NOX_KEY_SPACE)) << "replayed once";
        // Each key gets a level of its own. The state is taken down in this order and the pointer
        // cleared, so that nothing refers to the deleted state when the next round plays its
        // level.
        mState->UnInit();
        mState->Unload();
        delete mState;
        mState = nullptr;
    }
}

TEST_F(TimeRewindManagerTest, QWithTheLeftButtonHeldStartsNoRewindAndReleasesTheButton)
{
    Play("Stage.xml");
    Step(10);
    mButtonHeld = true;
    Step();
    Hold(NOX_KEY_Q);
    Hold(NOX_KEY_E);
    // The button wins over Q. In this one step the input reports Q, E and the button as no longer
    // pressed, and the button also as released, so whatever was being held with it is told to let
    // go.
    Step();
    EXPECT_FALSE(rewind().IsRewinding());
    EXPECT_FALSE(input().IsKeyPressed(NOX_KEY_Q));
    EXPECT_FALSE(input().IsKeyPressed(NOX_KEY_E));
    EXPECT_FALSE(input().IsMousePressed(NOX_INPUT_MOUSE_1));
    EXPECT_TRUE(input().IsMouseReleased(NOX_INPUT_MOUSE_1));
    // E held in running time would have raised the time scale above 1 in this step.
    EXPECT_EQ(1.0f, nox::System::Instance()->mFrameRateController->mTimeScale) << "E counted as released";

    // Without the button, Q starts the rewind.
    mButtonHeld = false;
    // Q is let go for a step first, so that the second attempt is a new press and not the rest of
    // the one that was refused.
    Release(NOX_KEY_Q);
    Step();
    Hold(NOX_KEY_Q);
    Step();
    EXPECT_TRUE(rewind().IsRewinding());
}

TEST_F(TimeRewindManagerTest, TheLevelCanForbidRewinding)
{
    struct Case
    {
        const char* text;
        bool allowed;
    };
    // The text counts as a number and anything but zero allows rewinding, negative values
    // included; "abc" yields no number and forbids it. The sibling element with 0 in front shows
    // that the setting is found by its name.
    const Case cases[] = {{"0", false}, {"abc", false}, {"", false}, {"1", true}, {"7", true}, {"-2", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TimeRewindManager& manager = MakeRewind();
        const std::string xml = std::string("<TimeRewind><Other>0</Other><GlobalRewindEnabled>") + c.text +
                                "</GlobalRewindEnabled></TimeRewind>";
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml.c_str()));
        manager.Load();
        manager.ParseXmlElement(document.FirstChildElement());
        manager.Init();
        EXPECT_EQ(c.allowed, manager.IsRewindAllowed());
        manager.Unload();
    }

    // In a level that forbids it, neither Q nor E does anything until a component allows it.
    Play("Locked.xml");
    Step(20);
    Hold(NOX_KEY_Q);
    Hold(NOX_KEY_E);
    Step(5);
    EXPECT_FALSE(rewind().IsRewinding());
    EXPECT_EQ(1.0f, nox::System::Instance()->mFrameRateController->mTimeScale);
    EXPECT_EQ(0.0f, rewind().GetAppliedSpeed());
    ReleaseAll();
    Step();
    // The permission can change while the level runs: the same key that did nothing above starts a
    // rewind in the next step.
    rewind().SetRewindAllowed(true);
    Hold(NOX_KEY_Q);
    Step();
    EXPECT_TRUE(rewind().IsRewinding());
}

// The keeper is in frames 0 to 109 and the newcomer in those from 110 on, so playback across that
// border has to bring one object back and remove the other, in both directions.
TEST_F(TimeRewindManagerTest, PlaybackReCreatesLostObjectsAndDiscardsNewOnes)
{
    Play("Stage.xml");
    nox::GameObject* keeper = Spawn("Probe.xml", glm::vec3(1.0f, 2.0f, 3.0f), "Keeper");
    const u32 keeperID = keeper->GetID();
    Step(110);
    objects().DestroyObject(keeper);
    nox::GameObject* newcomer = Spawn("Probe.xml", glm::vec3(0.0f), "Newcomer");
    const u32 newcomerID = newcomer->GetID();
    // Not recorded as rewindable everywhere: left alone by playback.
    nox::GameObject* orb = Spawn("Orb.xml", glm::vec3(0.0f), "LateOrb");
    nox::GameObject* wisp = Spawn("Wisp.xml", glm::vec3(0.0f), "LateWisp");
    const u32 orbID = orb->GetID();
    const u32 wispID = wisp->GetID();
    Step(40);
    ASSERT_EQ(nullptr, Named("Keeper"));
    ASSERT_EQ(std::vector<std::string>{"Keeper"}, Probes().destroyed);

    RunThenPressQ(0);
    ReleaseAll();
    Hold(NOX_KEY_Q);
    Hold(NOX_KEY_SHIFT);
    Step(10); // 150 -> 90
    ASSERT_LE(rewind().GetFrameIndex(), 100);

    nox::GameObject* back = Named("Keeper");
    ASSERT_NE(nullptr, back);
    // The object must return under its old ID, since that is what recorded handles use to find it.
    EXPECT_EQ(keeperID, back->GetID());
    EXPECT_EQ("Keeper", back->GetName());
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), back->mPosition);
    EXPECT_FALSE(objects().FindObject(newcomerID).IsValid());
    EXPECT_EQ(nullptr, Named("Newcomer"));
    EXPECT_EQ(std::vector<std::string>{"Keeper"}, Probes().destroyed) << "a discarded object hears no OnDestroy";
    EXPECT_TRUE(objects().FindObject(orbID).IsValid());
    EXPECT_TRUE(objects().FindObject(wispID).IsValid());
    // An update plays six snapshots but gives the probe one time update. The newcomer gets those
    // down to frame 114, the re-created keeper those from 108 on, ten together.
    EXPECT_EQ(10 * 1, Probes().timeUpdates) << "one time update per rewinding step to the probe";
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Forward again past frame 110: the keeper goes again and the newcomer comes back.
    ReleaseAll();
    Hold(NOX_KEY_E);
    Hold(NOX_KEY_SHIFT);
    // Five updates of six frames lead from 90 to 120, past the border at 110.
    Step(5);
    EXPECT_EQ(nullptr, Named("Keeper"));
    ASSERT_NE(nullptr, Named("Newcomer"));
    EXPECT_EQ(newcomerID, Named("Newcomer")->GetID());
}

TEST_F(TimeRewindManagerTest, ARecordWhoseObjectCannotBeReCreatedLeavesTheOthersLoaded)
{
    Play("Stage.xml");
    nox::GameObject* first = Spawn("Probe.xml", glm::vec3(1.0f), "First");
    nox::GameObject* doomed = Spawn("Doomed.xml", glm::vec3(2.0f), "Doomed");
    nox::GameObject* last = Spawn("Probe.xml", glm::vec3(3.0f), "Last");
    Step(20);
    objects().DestroyObject(doomed);
    // Destroying alone is not enough: the object is recycled and its master unloaded, so loading
    // finds neither the old object nor anything to build a new one from.
    objects().RecycleDestroyedObjects();
    objects().UnloadMaster("Doomed.xml");
    // Both neighbours are moved away from their recorded places, so that a record that was not
    // applied would show.
    first->mPosition = glm::vec3(-1.0f);
    last->mPosition = glm::vec3(-3.0f);

    rewind().LoadSnapshot(5, *rewind().GetRewindables());
    // The failure is reported through assertions, which the test collects, and loading goes on
    // with the next record.
    EXPECT_EQ((std::vector<std::string>{"0", "obj"}), test::Caught().asserts);
    ASSERT_EQ(first, Named("First"));
    ASSERT_EQ(last, Named("Last"));
    EXPECT_EQ(glm::vec3(1.0f), first->mPosition);
    EXPECT_EQ(glm::vec3(3.0f), last->mPosition) << "the record after the lost one is read";
    EXPECT_EQ(nullptr, Named("Doomed"));
}

TEST_F(TimeRewindManagerTest, EHeldInRunningTimeFastForwardsUpToThreeTimes)
{
    Play("Stage.xml");
    Hold(NOX_KEY_E);
    float expected = 1.0f;
    for (int i = 0; i < 250; ++i)
    {
        Step();
        // The expected value is built with the same float additions as the ramp, which allows
        // exact comparison. The limit of 3 is reached after about 200 steps, and the other 50
        // check that it holds.
        expected = std::min(expected + 0.01f, 3.0f);
        ASSERT_EQ(expected, nox::System::Instance()->mFrameRateController->mTimeScale) << "step " << i;
        ASSERT_EQ(expected, rewind().GetAppliedSpeed());
        ASSERT_EQ(static_cast<s32>(expected), sounds().GetSpeed());
    }
    EXPECT_EQ(3.0f, expected);
    Release(NOX_KEY_E);
    // There is no ramp back down: one step without E returns the scale to 1.
    Step();
    EXPECT_EQ(1.0f, nox::System::Instance()->mFrameRateController->mTimeScale);
    EXPECT_EQ(0.0f, rewind().GetAppliedSpeed());
    EXPECT_EQ(1, sounds().GetSpeed());
    EXPECT_FALSE(rewind().IsRewinding());
}

TEST_F(TimeRewindManagerTest, ResumingReleasesGhosts)
{
    Play("Stage.xml");
    nox::GameObject* ghost = Spawn("Ghost.xml", glm::vec3(0.0f));
    auto& time = ghost->GetComponent<TimeRewindComponent>();
    time.EnterGhostMode();
    RunThenPressQ(20);
    Step(2);
    // Loading snapshots for two updates does not end ghost mode; resuming does, and it enables the
    // physics component again.
    ASSERT_TRUE(time.IsGhost());
    ReleaseAll();
    Hold(NOX_KEY_D);
    Step();
    EXPECT_FALSE(rewind().IsRewinding());
    EXPECT_FALSE(time.IsGhost());
    EXPECT_TRUE(ghost->mPhysicsComponent->IsEnabled());
}

TEST_F(TimeRewindManagerTest, ThePoolsCostNoMemoryUntilTheHistoryFills)
{
    // Memory counts as resident once its pages are touched, so a pool that is reserved but not yet
    // written adds next to nothing. The manager is only constructed here, neither loaded nor
    // recording.
    const std::size_t before = plat::ResidentBytes();
    ASSERT_GT(before, 0u);
    TimeRewindManager manager;
    const std::size_t after = plat::ResidentBytes();
    EXPECT_LT(after - before, std::size_t(16) * 1024 * 1024)
        << "the pools reserve " << TimeRewindManager::kMainPoolBytes + TimeRewindManager::kAlternatePoolBytes
        << " bytes";
    EXPECT_EQ(TimeRewindManager::kMainPoolBytes, manager.GetHistory().Pool().mCapacity);
    EXPECT_EQ(TimeRewindManager::kAlternatePoolBytes, manager.GetTimelines().Pool().mCapacity);
    EXPECT_EQ(TimeRewindManager::kScratchPoolBytes, manager.GetScratchPool().mCapacity);
}

// The editor-enabled build shows the history's statistics on screen every step; the
// shipping build writes none of them anywhere.
TEST_F(TimeRewindManagerTest, StatisticsOfEveryStep)
{
    DebugText().clear();
    nox::SetDebugTextSink(&CollectDebugText);
    Play("Stage.xml");
    Spawn("Probe.xml", glm::vec3(0.0f));
    nox::GameObject* orb = Spawn("Orb.xml", glm::vec3(0.0f));
    // An object whose time is offset from the global one keeps a private timeline, and that is the
    // one counted as OffsetObjectData below.
    orb->GetComponent<TimeRewindComponent>().mTimeOffset = -4;
    Step(30);
    const std::string running = DebugText();
    RunThenPressQ(0);
    // The text of the starting step is dropped, so that what follows comes from a single playback
    // update.
    DebugText().clear();
    Step();
    const std::string rewinding = DebugText();
    nox::SetDebugTextSink(nullptr);
#if NOX_EDITOR
    EXPECT_NE(std::string::npos, running.find("CurFrameIndex: 29\n"));
    // The statistics of a step are written before its own snapshot is added: at frame 29 there are
    // 29 snapshots, frames 0 to 28. During playback the count stays at 31, as loading removes
    // none.
    EXPECT_NE(std::string::npos, running.find("SnapShots: 29\n"));
    EXPECT_NE(std::string::npos, running.find("OffsetObjectData: 1\n"));
    EXPECT_NE(std::string::npos, running.find("Mem usage: 0MB\n"));
    EXPECT_NE(std::string::npos, running.find("AltMem usage: 0KB\n"));
    EXPECT_NE(std::string::npos, running.find("Num Rew. Objects: 2\n"));
    EXPECT_NE(std::string::npos, rewinding.find("CurrentFrameIndex: 29\n"));
    EXPECT_NE(std::string::npos, rewinding.find("SnapShots: 31\n"));
    EXPECT_EQ(std::string::npos, rewinding.find("Num Rew. Objects"));
#else
    EXPECT_EQ("", running + rewinding);
    EXPECT_EQ(0u, LogLines("SnapShots: "));
#endif
}

// Without step lines a playback writes no line of its own however far it goes: the log
// holds where it started and where time resumed.
TEST_F(TimeRewindManagerTest, WithoutStepLinesThePlaybackWritesNoLineOfItsOwn)
{
    Play("Arena.xml");
    // Other tests of this process may have written such lines before.
    const char* const lines[] = {"TimeRewindManager", "TimeRewindManager::UpdateRewinding | Playing back",
                                 "TimeRewindManager::StartRewind | Rewinding",
                                 "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached",
                                 "TimeRewindManager::Resume | Time resumes"};
    // The counts are taken after the level has started, so its own lines do not matter, and the
    // checks below look at the differences.
    std::map<std::string, std::size_t> before;
    for (const char* text : lines)
        before[text] = LogLines(text);
    RunThenPressQ(200);
    Hold(NOX_KEY_SHIFT);
    Step(40);
    ASSERT_TRUE(rewind().IsAtOldest());
    ReleaseAll();
    Hold(NOX_KEY_W);
    Step();
    ASSERT_FALSE(rewind().IsRewinding());
    std::map<std::string, std::size_t> written;
    for (const char* text : lines)
        written[text] = LogLines(text) - before[text];
    EXPECT_EQ(0u, written[lines[1]]);
    EXPECT_EQ(1u, written[lines[2]]);
    EXPECT_EQ(1u, written[lines[3]]);
    EXPECT_EQ(1u, written[lines[4]]);
    // The first text is the beginning that all of these lines share, so it counts the start, the
    // oldest end and the resume, each with a second line for the positions.
    EXPECT_EQ(6u, written[lines[0]]) << "the three, each with its positions line";
}

// With step lines on, the playback writes a line, with where things stand, each time it
// crosses into another ten frames, in either direction, and none while it stands still.
TEST_F(TimeRewindManagerTest, WithStepLinesThePlaybackWritesALineForEveryTenFramesPassed)
{
    nox::SetStepLines(true);
    Play("Arena.xml");
    const std::string line = "TimeRewindManager::UpdateRewinding | Playing back at frame ";
    // Other tests of this process may have written such lines before.
    std::map<std::string, std::size_t> before;
    for (const std::string& text : {line, line + "39,", line + "29,", line + "30,",
                                    std::string("TimeRewindManager | Positions:")})
        before[text] = LogLines(text);
    // The text must be one of those counted above; for any other, the map would supply a starting
    // count of 0 and earlier lines would be included.
    const auto written = [&](const std::string& text) { return LogLines(text) - before[text]; };
    RunThenPressQ(40);
    // One snapshot per update: from frame 40 down to 20 it crosses below 40 and below 30.
    Step(20);
    EXPECT_EQ(20, CurrentFrame());
    EXPECT_EQ(1u, written(line + "39,"));
    // Frame 20 still belongs to the twenties, so arriving there writes no third line.
    EXPECT_EQ(1u, written(line + "29,"));
    EXPECT_EQ(2u, written(line));
    ReleaseAll();
    Step(10);
    EXPECT_EQ(2u, written(line)) << "standing still";
    Hold(NOX_KEY_E);
    Step(10);
    EXPECT_EQ(30, CurrentFrame());
    EXPECT_EQ(1u, written(line + "30,")) << "forward again, up to 30";
    EXPECT_EQ(3u, written(line));
    // Each with its positions line, as the rewind's other lines have (the start is one).
    EXPECT_EQ(4u, written("TimeRewindManager | Positions:"));
}
