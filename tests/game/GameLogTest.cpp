// What the log tells of a level played for a while under the whole engine on the scripted
// platform: one line per event, and no line that comes back step after step, whatever the
// player does (runs, jumps, holds the stream gun's button, plays time back and forwards,
// resumes, stands idle) and whatever the level does meanwhile.
#include "core/Logger.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A kind of line written in this many steps of any second of play comes back step after
// step; an event, however often it happens, is a line now and then.
constexpr int kWindowSteps = 60;
constexpr int kStepsOfAKindPerWindow = 10;

class PlayedLevelLog : public test::StartLevelWorld
{
protected:
    // The log's lines written since the last call.
    std::vector<std::string> NewLines()
    {
        std::ifstream file(nox::Logger::Instance()->GetStream().Buffer().GetFilePath(), std::ios::binary);
        file.seekg(static_cast<std::streamoff>(mRead));
        std::ostringstream text;
        text << file.rdbuf();
        const std::string added = text.str();
        // Only whole lines; a line still being written is read next time.
        const std::size_t end = added.rfind('\n');
        if (end == std::string::npos)
            return {};
        mRead += end + 1;
        return test::Lines(added.substr(0, end + 1));
    }

    // One step; the kinds of line it wrote count towards their windows, and a kind found in
    // too many steps of its window is kept with a line of it.
    void StepNoting()
    {
        Step();
        ++mStep;
        std::map<std::string, std::string> kinds;
        for (const std::string& line : NewLines())
            kinds.emplace(test::KindOf(line), line);
        for (const auto& kind : kinds)
        {
            std::deque<int>& steps = mStepsOfKind[kind.first];
            steps.push_back(mStep);
            while (steps.front() <= mStep - kWindowSteps)
                steps.pop_front();
            if (static_cast<int>(steps.size()) >= kStepsOfAKindPerWindow)
                mRepeated.emplace(kind.first, kind.second);
        }
    }

    // Keys and the left button as a tester's hands play a level for `seconds` seconds of
    // game time, in stretches of half a minute: running with jumps, the button held a
    // while, time played back and forwards, running the other way, standing still.
    void Play(int seconds)
    {
        const int steps = seconds * 60;
        for (int step = 0; step < steps; ++step)
        {
            const int phase = step % 1800;
            if (phase == 0)
                Hold(NOX_KEY_W, true);
            if (phase < 600 && phase % 90 == 45)
                Hold(NOX_KEY_SPACE, true);
            if (phase < 600 && phase % 90 == 50)
                Hold(NOX_KEY_SPACE, false);
            if (phase == 200)
                plat::fake::PushMouseButton(0, true);
            if (phase == 400)
                plat::fake::PushMouseButton(0, false);
            if (phase == 600)
            {
                Hold(NOX_KEY_W, false);
                Hold(NOX_KEY_Q, true);
            }
            if (phase == 840)
            {
                Hold(NOX_KEY_Q, false);
                Hold(NOX_KEY_E, true);
            }
            if (phase == 960)
            {
                Hold(NOX_KEY_E, false);
                Hold(NOX_KEY_A, true);
            }
            if (phase == 1260)
                Hold(NOX_KEY_A, false);
            StepNoting();
        }
        for (int key : {NOX_KEY_W, NOX_KEY_A, NOX_KEY_Q, NOX_KEY_E, NOX_KEY_SPACE})
            Hold(key, false);
        plat::fake::PushMouseButton(0, false);
        StepNoting();
    }

    std::size_t mRead = 0;
    int mStep = 0;
    std::map<std::string, std::deque<int>> mStepsOfKind;
    // Kinds of line written step after step, with one line of each.
    std::map<std::string, std::string> mRepeated;
};

class GameLogTest : public PlayedLevelLog, public ::testing::WithParamInterface<const char*>
{
protected:
    std::string Level() const override { return GetParam(); }
};

class StepLinesLogTest : public PlayedLevelLog
{
protected:
    std::string Level() const override { return "level1.xml"; }
};
} // namespace

// Two minutes of play write no kind of line step after step.
TEST_P(GameLogTest, NoLineComesBackStepAfterStep)
{
    Step();
    ASSERT_TRUE(mSystem->mStateManager->IsRunning());
    mRead = test::LogFile().size();
    Play(120);
    EXPECT_GT(mStepsOfKind.size(), 5u) << "the level was played";
    for (const auto& repeated : mRepeated)
        ADD_FAILURE() << "step after step: " << repeated.second;
}

INSTANTIATE_TEST_SUITE_P(Levels, GameLogTest, ::testing::Values("level0.xml", "level1.xml", "level2.xml", "level3.xml", "levelboss.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// The rewind's step lines, turned on for a run that follows its playback, do come back step
// after step while it plays (and the test above would see them).
TEST_F(StepLinesLogTest, ThePlaybacksStepLinesComeBackStepAfterStep)
{
    Step();
    mRead = test::LogFile().size();
    nox::SetStepLines(true);
    Play(30);
    EXPECT_EQ(1u, mRepeated.count(test::KindOf("TimeRewindManager::UpdateRewinding | Playing back at frame 1, level clock 1; "
                                         "1 snapshots from frame 1")));
}
