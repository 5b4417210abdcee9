// The state stack as the main loop drives it: the first frame, drawing, popping and
// deletion.
#include "objects/GameStateManager.h"

#include "core/FrameRateController.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "objects/GameState.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One log serves every NamedState, whose destructor writes here too. It is a function static, so
// entries outlive the states that made them, and SetUp clears it so that a test compares its own
// calls alone.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class NamedState : public nox::GameState
{
public:
    explicit NamedState(const std::string& name) : nox::GameState(name + ".xml", kGameplay), mName(name) {}
    ~NamedState() override { Calls().push_back(mName + " delete"); }

    void Load() override { Calls().push_back(mName + " Load"); }
    // Leaves 5 in the accumulator, so the Update that follows logs 0.000000 only if the manager
    // resets the timing between the two calls.
    void Init() override
    {
        Calls().push_back(mName + " Init");
        // Loading takes real time; the timing forgets it.
        nox::System::Instance()->mFrameRateController->mAccumulator = 5.0f;
    }
    // Logs the accumulator as the manager handed it over, then leaves 7 behind. A test can so tell
    // whether the manager cleared it again after the state's update.
    void Update() override
    {
        nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
        Calls().push_back(mName + " Update at " + std::to_string(frc->mAccumulator));
        frc->mAccumulator = 7.0f;
    }
    void UnInit() override { Calls().push_back(mName + " UnInit"); }
    void Unload() override { Calls().push_back(mName + " Unload"); }
    void Draw() override
    {
        Calls().push_back(mName + " Draw");
        nox::GameState::Draw();
    }
    void OnLevelComplete(const std::string&) override {}

private:
    std::string mName;
};

class GameStateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        test::Caught().Clear();
        Calls().clear();
        mSystem = nox::System::Instance();
        mSystem->mFrameRateController = new nox::FrameRateController(60.0f);
    }

    // The manager goes first: its destructor still calls UnInit and Unload on the states left on
    // the stack. The other objects are reached through mSystem, so they go before DeleteInstance.
    // Tests without a renderer rely on deleting null doing nothing.
    void TearDown() override
    {
        delete mManager;
        delete mSystem->mGraphicsManager;
        delete mSystem->mCameraManager;
        delete mSystem->mWindow;
        delete mSystem->mFrameRateController;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    // Needed only by tests that draw; TearDown deletes the three in reverse order.
    void OpenRenderer()
    {
        mSystem->mWindow = new nox::Window();
        mSystem->mCameraManager = new nox::CameraManager();
        mSystem->mGraphicsManager = new nox::GraphicsManager();
    }

    nox::System* mSystem = nullptr;
    // Owned by the fixture. A test that deletes it must set it to null, or TearDown deletes it
    // twice.
    nox::GameStateManager* mManager = nullptr;
};
} // namespace

TEST_F(GameStateManagerTest, FirstUpdateLoadsInitsAndUpdatesWithTheTimingReset)
{
    mManager = new nox::GameStateManager(new NamedState("level"));
    // Constructing the manager calls nothing on the state; Load waits for the first Update.
    EXPECT_FALSE(mManager->IsRunning());
    EXPECT_TRUE(Calls().empty());

    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"level Load", "level Init", "level Update at 0.000000"}), Calls());
    // The 7 left by the state's update is gone as well, so the first frame resets the timing on
    // both sides of it.
    EXPECT_EQ(0.0f, mSystem->mFrameRateController->mAccumulator);
    EXPECT_TRUE(mManager->IsRunning());

    Calls().clear();
    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"level Update at 0.000000"}), Calls());
    // An ordinary frame leaves the accumulator alone, so the 7 stays.
    EXPECT_EQ(7.0f, mSystem->mFrameRateController->mAccumulator);
}

TEST_F(GameStateManagerTest, PopRemovesTheTopStateAndTheOneBelowGoesOnWithoutInit)
{
    mManager = new nox::GameStateManager(new NamedState("level"));
    mManager->Update();
    // Pushed straight onto the stack, so the menu never gets Load or Init.
    mManager->mStateStack.push_back(new NamedState("menu"));
    Calls().clear();

    mManager->PopState();
    EXPECT_FALSE(mManager->IsRunning());
    // This Update completes the pop and updates no state: the log holds the menu's three calls and
    // nothing from the level.
    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"menu UnInit", "menu Unload", "menu delete"}), Calls());
    EXPECT_TRUE(mManager->IsRunning());

    Calls().clear();
    mManager->Update();
    EXPECT_EQ(1u, Calls().size());
    // Only the start of the entry is compared, which leaves the accumulator value open.
    EXPECT_EQ(0u, Calls()[0].find("level Update"));
}

TEST_F(GameStateManagerTest, DestructorUnloadsAndDeletesEveryStateFromTheTop)
{
    // Neither state was ever loaded, yet both get UnInit and Unload before deletion.
    mManager = new nox::GameStateManager(new NamedState("level"));
    mManager->mStateStack.push_back(new NamedState("menu"));
    delete mManager;
    mManager = nullptr;
    EXPECT_EQ((std::vector<std::string>{"menu UnInit", "menu Unload", "menu delete", "level UnInit",
                                        "level Unload", "level delete"}),
              Calls());
}

TEST_F(GameStateManagerTest, DrawDrawsEveryStateBottomUpInOneFrame)
{
    // Must precede OpenRenderer: without it the window starts in full screen, as the next test
    // asserts.
    nox::SaveManager::Instance()->mSettings["FullScreen"] = "0";
    OpenRenderer();
    mManager = new nox::GameStateManager(new NamedState("level"));
    mManager->mStateStack.push_back(new NamedState("menu"));
    nox::Camera* camera = mSystem->mCameraManager->GetActiveCamera();
    // The colour bit is left out here, so finding it in the mask afterwards shows that drawing put
    // it there.
    camera->mClearMask = nox::Camera::kDepthBufferBit;
    Calls().clear();

    mManager->Draw();
    EXPECT_EQ((std::vector<std::string>{"level Draw", "menu Draw"}), Calls());
    EXPECT_EQ(1, plat::fake::Window().swapCount);
    EXPECT_EQ(camera, mSystem->mGraphicsManager->mCamera);
    EXPECT_EQ(nox::Camera::kDepthBufferBit | nox::Camera::kColorBufferBit, camera->mClearMask);
}

TEST_F(GameStateManagerTest, FullscreenGameInTheBackgroundIsNotDrawn)
{
    OpenRenderer();
    ASSERT_TRUE(mSystem->mWindow->mFullScreen);
    mManager = new nox::GameStateManager(new NamedState("level"));
    mSystem->mWindow->mActive = false;
    mManager->Draw();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(0, plat::fake::Window().swapCount);

    // Windowed, an inactive game still draws.
    mSystem->mWindow->mFullScreen = false;
    // The swap count is cumulative, so 1 means that this call swapped once and the inactive
    // full-screen one did not.
    mManager->Draw();
    EXPECT_EQ(1, plat::fake::Window().swapCount);
}
