// The System on the scripted platform: start-up and shutdown order, the fixed-step frame,
// the keys the loop answers itself, and the singletons at the end.
#include "core/System.h"

#include "ai/AIManager.h"
#include "audio/AudioLayeringManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/RandomSequence.h"
#include "core/SaveManager.h"
#include "core/StringToEnum.h"
#include "core/Window.h"
#include "graphics/Graphs.h"
#include "objects/DebugManager.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kAlt = 18;
constexpr int kF4 = 115;
constexpr int kEnter = 13;
constexpr int kW = 87;

// What the first state saw during each of its updates.
struct StepView
{
    bool debugTextEmpty;
    bool wTriggered;
    bool running;
};

struct Record
{
    std::vector<std::string> calls;
    std::vector<StepView> steps;
    int draws = 0;
    // Makes the next update ask for a state change, as a menu button would.
    bool requestChange = false;
    // Makes the update of that step (counted from 1) receive a termination signal.
    size_t signalAtStep = 0;
};

Record& Rec()
{
    static Record record;
    return record;
}

class RecordingState : public nox::GameState
{
public:
    RecordingState() : nox::GameState("level0.xml", kGameplay) {}
    ~RecordingState() override { Rec().calls.push_back("~State"); }

    void Load() override { Rec().calls.push_back("Load"); }
    void Init() override { Rec().calls.push_back("Init"); }
    void Update() override
    {
        nox::System* system = nox::System::Instance();
        Rec().steps.push_back(
            {nox::DebugManager::Instance()->mText.empty(), system->mInput->IsKeyTriggered(kW), system->mRunning});
        if (Rec().signalAtStep == Rec().steps.size())
            std::raise(SIGHUP);
        if (Rec().requestChange)
        {
            system->mStateManager->mCommand = nox::GameStateManager::kChange;
            Rec().requestChange = false;
        }
    }
    void UnInit() override { Rec().calls.push_back("UnInit"); }
    void Unload() override { Rec().calls.push_back("Unload"); }
    void Draw() override { ++Rec().draws; }
    void OnLevelComplete(const std::string&) override {}
};

// The top-level elements of a settings file, by name.
std::map<std::string, std::string> SettingsInFile(const std::string& path)
{
    std::map<std::string, std::string> settings;
    const std::string text = test::ReadText(path);
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return settings;
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        settings[e->Name()] = e->GetText() ? e->GetText() : "";
    return settings;
}

// Position of `line` in `lines`, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == line)
            return static_cast<int>(i);
    }
    return -1;
}

class SystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        plat::fake::SetNow(1000000000ull);
        test::Caught().Clear();
        Rec() = Record();
        mSystem = nox::System::Instance();
    }

    void TearDown() override
    {
        if (mSystem->mStateManager)
            mSystem->Shutdown();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    void Init()
    {
        // As the program entry does: the first state's collections join this stack.
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mSystem->Init(new RecordingState());
        mLogPath = nox::Logger::Instance()->GetStream().Buffer().GetFilePath();
    }

    // Init, then one frame that loads the first state, so the frames of a test start from
    // a running state and an empty accumulator.
    void InitRunning()
    {
        Init();
        plat::fake::AdvanceSeconds(2.5 / 60.0);
        mSystem->GameLogicUpdate();
        ASSERT_TRUE(mSystem->mStateManager->IsRunning());
        Rec().steps.clear();
        Rec().draws = 0;
    }

    // One frame after `seconds` of real time, from an empty accumulator.
    void Frame(double seconds)
    {
        mSystem->mFrameRateController->Reset();
        plat::fake::AdvanceSeconds(seconds);
        mSystem->GameLogicUpdate();
    }

    std::vector<std::string> LogLines() const { return test::Lines(test::ReadText(mLogPath)); }

    nox::System* mSystem = nullptr;
    std::string mLogPath;
};
} // namespace

TEST_F(SystemTest, InitCreatesEveryManagerInOrder)
{
    Init();
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(test::InitLogLines(), test::LinesStartingWith(lines, "System::Init"));

    // The dependencies the order carries: the random table first, the settings before
    // the window reads its size, the renderer's settings once the resource managers
    // exist, the enumeration tables after every manager.
    const int random = IndexOf(lines, "RandomSequenceManager::Load | Loading Random Sequence");
    EXPECT_LT(IndexOf(lines, "System::Init"), random);
    EXPECT_LT(random, IndexOf(lines, "System::Init | Creating StringToEnum"));
    EXPECT_LT(IndexOf(lines, "System::Init | Loading SaveData"),
              IndexOf(lines, "Window::Window | Setting up window..."));
    const int graphicsLoad = IndexOf(lines, "GraphicsManager::Load | Loading Settings");
    EXPECT_LT(IndexOf(lines, "System::Init | Creating StringManager"), graphicsLoad);
    EXPECT_LT(graphicsLoad, IndexOf(lines, "System::Init | Creating FrameRateController"));
    EXPECT_LT(IndexOf(lines, "System::Init | Registering Stuff"), IndexOf(lines, "Registering enums"));
    EXPECT_LT(IndexOf(lines, "Registering enums"), IndexOf(lines, "Registering UI Button"));

    EXPECT_NE(0u, nox::RandomSequenceManager::Instance()->mTable[0]);
    EXPECT_TRUE(mSystem->mRunning);
    EXPECT_EQ(60.0f, mSystem->mFrameRateController->mStepsPerSecond);
    EXPECT_TRUE(plat::fake::Window().glContext);
    // The first state is only handed over; it loads in the first step.
    EXPECT_TRUE(Rec().calls.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SystemTest, RegistrationFillsTheEngineFactoryListsAndEnumerations)
{
    Init();
    EXPECT_EQ(13u, mSystem->mObjectManager->mComponentFactories.size());
    EXPECT_EQ(2u, mSystem->mPhysicsManager->mForceGenFactories.size());
    EXPECT_EQ(3u, mSystem->mPhysicsManager->mSteerGenFactories.size());
    EXPECT_EQ(5u, mSystem->mPhysicsManager->mPrimitiveFactories.size());
    EXPECT_EQ(7u, nox::GraphFactoryList().size());
    EXPECT_EQ(5u, mSystem->mUIManager->mButtonFactories.size());
    EXPECT_EQ(NOX_PR_HEXAGON, mSystem->mStringToEnum->GetValue("NOX_PR_HEXAGON"));
    // The game fills these after the System is up.
    EXPECT_TRUE(mSystem->mAIManager->mAIStateFactories.empty());
    EXPECT_TRUE(mSystem->mAudioLayeringManager->mConditionFactories.empty());
}

TEST_F(SystemTest, ShutdownDeletesEveryManagerInOrderThenSavesAndDeletesTheSingletons)
{
    InitRunning();
    Rec().calls.clear();
    mSystem->Shutdown();

    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(test::ShutdownLogLines(), test::LinesStartingWith(lines, "System::Shutdown"));
    // The states leave while the renderer they free through still exists.
    EXPECT_EQ((std::vector<std::string>{"UnInit", "Unload", "~State"}), Rec().calls);
    EXPECT_LT(IndexOf(lines, "GraphicsManager::ChangeState | Freeing Resources created for this state"),
              IndexOf(lines, "System::Shutdown | Deleting GameObjManager"));
    EXPECT_FALSE(plat::fake::Window().exists);
    EXPECT_FALSE(plat::fake::Window().glContext);

    // The singletons go last, the log among them: nothing logs after it is gone, or a new
    // logger would have been made.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("NOXDeleteSingletons | Deleting Singletons", lines.back());
    EXPECT_FALSE(nox::Logger::Exists());
    EXPECT_FALSE(nox::PathManager::Exists());
    EXPECT_FALSE(nox::DebugManager::Exists());
    EXPECT_FALSE(nox::SaveManager::Exists());
    EXPECT_FALSE(nox::RandomSequenceManager::Exists());

    nox::System* system = mSystem;
    EXPECT_EQ(nullptr, system->mStateManager);
    EXPECT_EQ(nullptr, system->mWindow);
    EXPECT_EQ(nullptr, system->mGraphicsManager);
    EXPECT_EQ(nullptr, system->mAudioLayeringManager);
    EXPECT_EQ(nullptr, system->mAttachmentManager);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(SystemTest, ShutdownWritesTheFirstRunSettings)
{
    Init();
    const std::string path = nox::SaveManager::Instance()->GetFilePath();
    mSystem->Shutdown();
    // Every setting the managers read, with its default; the width and height are the
    // scripted desktop's.
    const std::map<std::string, std::string> expected = {
        {"AOActive", "1"},      {"AOSampleDistance", "8"}, {"AOSamples", "3"}, {"AOSamples2", "2"}, {"AOScale", "20"},
        {"AOStrength", "0.33"}, {"FullScreen", "1"},       {"Height", "1080"}, {"MaxLights", "5"},  {"Mute", "0"},
        {"Volume", "1"},        {"Width", "1920"},
    };
    EXPECT_EQ(expected, SettingsInFile(path));
}

TEST_F(SystemTest, WithoutARendererStartUpStopsTheGameWithAFailureStatus)
{
    struct Case
    {
        plat::GLContextResult failure;
        // Contexts on which the entry points cannot be loaded.
        int entryPointFailures;
        int exitCode;
    };
    const Case cases[] = {
        {plat::GLContextResult::Recorded, 0, 0},
        {plat::GLContextResult::ContextRefused, 0, 1},
        // A second context loads them: the game runs.
        {plat::GLContextResult::Recorded, 1, 0},
        {plat::GLContextResult::Recorded, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.failure) * 10 + c.entryPointFailures);
        plat::fake::Reset();
        plat::fake::FailGLContext(c.failure);
        plat::fake::FailGLEntryPoints(c.entryPointFailures);
        mSystem = nox::System::Instance();
        Init();
        EXPECT_EQ(c.exitCode, mSystem->mExitCode);
        EXPECT_EQ(c.exitCode == 0, mSystem->mRunning);
        // Everything is made all the same, so the shutdown takes it down in order.
        EXPECT_NE(nullptr, mSystem->mTileManager);
        mSystem->Shutdown();
        nox::System::DeleteInstance();
    }
    mSystem = nox::System::Instance();
}

TEST_F(SystemTest, StepsRunOnlyForMoreThanOneAccumulatedStepAndDrawAtMostOnce)
{
    InitRunning();
    const double step = 1.0 / 60.0;
    struct Case
    {
        const char* name;
        double seconds;
        float startAccumulator; // in steps
        int minSteps;
        int maxSteps;
        int draws;
    };
    const Case cases[] = {
        {"nothing elapsed", 0.0, 0.0f, 0, 0, 0},
        {"half a step", 0.5 * step, 0.0f, 0, 0, 0},
        // The test is strictly greater: exactly one step waits for the next frame.
        {"exactly one step", 0.0, 1.0f, 0, 0, 0},
        {"one and a half steps", 1.5 * step, 0.0f, 1, 1, 1},
        {"three and a half steps", 3.5 * step, 0.0f, 3, 3, 1},
        // A stall adds only 100 steps' worth of time; up to one step stays behind.
        {"two-second stall", 2.0, 0.0f, 99, 100, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rec().steps.clear();
        Rec().draws = 0;
        const int swaps = plat::fake::Window().swapCount;
        mSystem->mFrameRateController->Reset();
        mSystem->mFrameRateController->mAccumulator = c.startAccumulator * mSystem->mFrameRateController->mStep;
        plat::fake::AdvanceSeconds(c.seconds);
        const int counted = mSystem->GameLogicUpdate();

        const int steps = static_cast<int>(Rec().steps.size());
        // The frame's own count, which the main loop reports to a test that drives it.
        EXPECT_EQ(steps, counted);
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        EXPECT_EQ(c.draws, Rec().draws);
        EXPECT_EQ(c.draws, plat::fake::Window().swapCount - swaps);
        EXPECT_LE(mSystem->mFrameRateController->mAccumulator, mSystem->mFrameRateController->mStep);
        // The clock stands still during a frame, so the frame sleeps one whole step away.
        ASSERT_FALSE(plat::fake::Sleeps().empty());
        EXPECT_EQ(16u, plat::fake::Sleeps().back());
    }
}

TEST_F(SystemTest, FirstFrameLoadsTheFirstStateAndDrawsIt)
{
    Init();
    plat::fake::AdvanceSeconds(1.5 / 60.0);
    mSystem->GameLogicUpdate();
    EXPECT_EQ((std::vector<std::string>{"Load", "Init"}), Rec().calls);
    EXPECT_EQ(1u, Rec().steps.size());
    EXPECT_EQ(1, Rec().draws);
    EXPECT_EQ(1, plat::fake::Window().swapCount);
}

TEST_F(SystemTest, PendingStateChangeSkipsTheDrawing)
{
    InitRunning();
    Rec().requestChange = true;
    Frame(1.5 / 60.0);
    EXPECT_EQ(1u, Rec().steps.size());
    EXPECT_EQ(0, Rec().draws);
}

TEST_F(SystemTest, StepClearsDebugDrawingThenReadsInputBeforeTheStates)
{
    InitRunning();
    nox::DebugManager::Instance()->mText = "left from the last step";
    plat::fake::PushKey(kW, true);
    Frame(2.5 / 60.0);
    ASSERT_EQ(2u, Rec().steps.size());
    EXPECT_TRUE(Rec().steps[0].debugTextEmpty);
    // The key pumped in this step is triggered in it, and only in it.
    EXPECT_TRUE(Rec().steps[0].wTriggered);
    EXPECT_FALSE(Rec().steps[1].wTriggered);
    EXPECT_TRUE(mSystem->mInput->IsKeyPressed(kW));
}

TEST_F(SystemTest, QuitEndsTheLoopAfterTheCurrentStepAndTheFrameIsStillDrawn)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, bool>> keys; // empty: a quit message
    };
    const Case cases[] = {
        {"Alt+F4", {{kAlt, true}, {kF4, true}}},
        // Pressed and released within 12 ms, between two steps.
        {"Alt+F4 tapped", {{kAlt, true}, {kF4, true}, {kF4, false}, {kAlt, false}}},
        {"quit message", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitRunning();
        for (const auto& key : c.keys)
            plat::fake::PushKey(key.first, key.second, true);
        if (c.keys.empty())
            plat::fake::PushQuit();
        Frame(3.5 / 60.0);
        // The rest of the step runs; the next steps of the frame do not.
        ASSERT_EQ(1u, Rec().steps.size());
        EXPECT_FALSE(mSystem->mRunning);
        EXPECT_EQ(1, Rec().draws);
        mSystem->Shutdown();
        nox::System::DeleteInstance();
        mSystem = nox::System::Instance();
        plat::fake::Reset();
        Rec() = Record();
    }
}

// A termination signal ends the frame at the next step, and the frame is neither drawn nor
// presented: no one would see it, and the quit would wait for it.
TEST_F(SystemTest, TerminationSignalEndsAFrameOfManyStepsAtTheNextStep)
{
    InitRunning();
    plat::InstallQuitSignals();
    Rec().signalAtStep = 2;
    const int swaps = plat::fake::Window().swapCount;
    // A frame that catches up on 50 steps.
    Frame(50.5 / 60.0);
    plat::ClearQuitRequest();
    EXPECT_EQ(2u, Rec().steps.size());
    EXPECT_FALSE(mSystem->mRunning);
    EXPECT_EQ(0, Rec().draws);
    EXPECT_EQ(swaps, plat::fake::Window().swapCount);
}

// A main thread held in the window system's pump (waiting for a reply that never comes)
// cannot answer a termination signal: the settings the game holds, not the file's old
// content, are written all the same, the log and standard error say so, and the game ends.
TEST_F(SystemTest, ASignalUnansweredInTheWindowPumpStillEndsTheGameWithTheSettingsWritten)
{
    const std::string path = test::ScratchFolder() + "/My Documents/Orlith/GlimmerWake/Save.xml";
    EXPECT_EXIT(
        {
            plat::InstallQuitSignals();
            InitRunning();
            plat::WatchUnansweredQuit(&nox::System::WriteSettingsOnUnansweredQuit, 500);
            // In memory only until a save.
            nox::SaveManager::Instance()->SetValue("Sensitivity", 0.05f);
            plat::fake::HoldPump(
                []
                {
                    std::raise(SIGTERM);
                    for (;;)
                        pause();
                });
            Frame(1.5 / 60.0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM),
        "System::WriteSettingsOnUnansweredQuit \\| The main thread did not answer SIGTERM within 500 ms .*; the "
        "settings were written to .*/Save.xml\n");
    const std::map<std::string, std::string> settings = SettingsInFile(path);
    EXPECT_EQ("0.05", settings.count("Sensitivity") ? settings.at("Sensitivity") : "") << test::ReadText(path);
    EXPECT_EQ("1", settings.count("FullScreen") ? settings.at("FullScreen") : "") << test::ReadText(path);
    std::string log;
    for (const std::string& name : plat::ListFolder(test::ScratchFolder(), "NOXLog_*"))
        log += test::ReadText(test::ScratchFolder() + "/" + name);
    const std::vector<std::string> lines = test::Lines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find("System::WriteSettingsOnUnansweredQuit | The main thread did not answer SIGTERM"))
        << log;
}

TEST_F(SystemTest, AltEnterSwitchesFullscreenOncePerPress)
{
    InitRunning();
    ASSERT_TRUE(mSystem->mWindow->mFullScreen);
    plat::fake::PushKey(kAlt, true, true);
    plat::fake::PushKey(kEnter, true, true);
    Frame(1.5 / 60.0);
    EXPECT_FALSE(mSystem->mWindow->mFullScreen);
    EXPECT_EQ("0", nox::SaveManager::Instance()->mSettings["FullScreen"]);

    // Holding both keys, with auto-repeat, changes nothing more.
    plat::fake::PushKey(kEnter, true, true);
    Frame(2.5 / 60.0);
    EXPECT_FALSE(mSystem->mWindow->mFullScreen);

    // Releasing Enter and pressing it again switches back.
    plat::fake::PushKey(kEnter, false, true);
    Frame(1.5 / 60.0);
    plat::fake::PushKey(kEnter, true, true);
    Frame(1.5 / 60.0);
    EXPECT_TRUE(mSystem->mWindow->mFullScreen);
    // Enter alone does nothing.
    plat::fake::PushKey(kAlt, false, false);
    plat::fake::PushKey(kEnter, false, false);
    Frame(1.5 / 60.0);
    plat::fake::PushKey(kEnter, true, false);
    Frame(1.5 / 60.0);
    EXPECT_TRUE(mSystem->mWindow->mFullScreen);
    EXPECT_TRUE(mSystem->mRunning);
}
