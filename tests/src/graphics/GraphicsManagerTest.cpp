// The renderer's context, settings and frame on the scripted platform.
#include "graphics/GraphicsManager.h"

#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "support/TestSupport.h"

#include "platform/Events.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace
{
class GraphicsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        test::Caught().Clear();
        mSystem = nox::System::Instance();
    }

    void TearDown() override
    {
        delete mSystem->mGraphicsManager;
        delete mSystem->mCameraManager;
        delete mSystem->mWindow;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    nox::System* mSystem = nullptr;
};
} // namespace

TEST_F(GraphicsManagerTest, MakesTheContextOnTheWindowSwapsAtFrameEndAndReleasesIt)
{
    mSystem->mWindow = new nox::Window();
    mSystem->mCameraManager = new nox::CameraManager();
    mSystem->mGraphicsManager = new nox::GraphicsManager();
    nox::GraphicsManager& graphics = *mSystem->mGraphicsManager;
    EXPECT_TRUE(graphics.HasContext());
    EXPECT_TRUE(plat::fake::Window().glContext);
    // The scripted platform loads no OpenGL entry points, so none is called.
    EXPECT_FALSE(graphics.HasGL());

    nox::Camera* camera = mSystem->mCameraManager->GetActiveCamera();
    graphics.StartFrame(camera);
    EXPECT_EQ(camera, graphics.mCamera);
    graphics.EndFrame();
    EXPECT_EQ(1, plat::fake::Window().swapCount);

    delete mSystem->mGraphicsManager;
    mSystem->mGraphicsManager = nullptr;
    EXPECT_FALSE(plat::fake::Window().glContext);
    EXPECT_TRUE(plat::fake::Window().exists);
}

TEST_F(GraphicsManagerTest, WithoutAContextItReportsAndQuits)
{
    mSystem->mGraphicsManager = new nox::GraphicsManager();
    EXPECT_FALSE(mSystem->mGraphicsManager->HasContext());
    ASSERT_EQ(1u, plat::fake::MessageBoxes().size());
    EXPECT_EQ("ERROR", plat::fake::MessageBoxes()[0].caption);
    EXPECT_EQ(0u, plat::fake::MessageBoxes()[0].text.find("Could not create new Rendering Context."));

    // The quit arrives with the next pump, as a posted quit does.
    plat::Event event;
    EXPECT_FALSE(plat::PollEvent(event));
    ASSERT_TRUE(plat::PollEvent(event));
    EXPECT_EQ(plat::EventType::Quit, event.type);

    // Frames end without a swap.
    mSystem->mGraphicsManager->EndFrame();
    EXPECT_EQ(0, plat::fake::Window().swapCount);
}

TEST_F(GraphicsManagerTest, LoadReadsTheStoredSettingsAndStoresMissingDefaults)
{
    auto& settings = nox::SaveManager::Instance()->mSettings;
    settings["AOActive"] = "2";
    settings["AOStrength"] = "0.5";
    settings["MaxLights"] = "8";
    mSystem->mWindow = new nox::Window();
    mSystem->mGraphicsManager = new nox::GraphicsManager();
    nox::GraphicsManager& graphics = *mSystem->mGraphicsManager;
    graphics.Load();
    // Ambient occlusion is on only for exactly 1.
    EXPECT_FALSE(graphics.mAOActive);
    EXPECT_EQ(0.5f, graphics.mAOStrength);
    EXPECT_EQ(8, graphics.mMaxLights);
    EXPECT_EQ(3, graphics.mAOSamples);
    EXPECT_EQ("3", settings["AOSamples"]);
    EXPECT_EQ("2", settings["AOSamples2"]);
    EXPECT_EQ("8", settings["AOSampleDistance"]);
    EXPECT_EQ("20", settings["AOScale"]);
}
