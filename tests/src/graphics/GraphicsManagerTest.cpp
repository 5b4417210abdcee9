// The renderer's context, settings, frame matrices and caches on the scripted platform,
// where the context is a record and no OpenGL call is made.
#include "graphics/GraphicsManager.h"

#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GBuffer.h"
#include "support/GraphicsManagers.h"
#include "support/TestSupport.h"

#include "platform/Events.h"
#include "platform/Process.h"
#include "platform/fake/FakePlatform.h"

#include <glm/gtc/matrix_access.hpp>
#include <gtest/gtest.h>

#include <csignal>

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

    nox::GraphicsManager& Open(int width = 800, int height = 600) { return test::OpenWindowedRenderer(width, height); }

    static bool QuitPosted()
    {
        // A posted quit arrives with the pump after the one in which it was posted.
        plat::Event event;
        while (plat::PollEvent(event))
        {
        }
        return plat::PollEvent(event) && event.type == plat::EventType::Quit;
    }

    // Each case of a table opens the renderer anew on a platform scripted to fail.
    void StartCase()
    {
        plat::fake::Reset();
        test::Caught().Clear();
    }

    void CloseCase()
    {
        test::DeleteManager(mSystem->mGraphicsManager);
        test::DeleteManager(mSystem->mCameraManager);
        test::DeleteManager(mSystem->mWindow);
    }

    // A start the renderer ended: one box captioned "ERROR" over the game window, also on
    // standard error, whose text starts with `box`; a quit asked for; frames end without a
    // swap.
    static void ExpectTheStartEnded(nox::GraphicsManager& graphics, const std::string& box)
    {
        EXPECT_TRUE(graphics.Failed());
        EXPECT_FALSE(graphics.HasContext());
        EXPECT_FALSE(plat::fake::Window().glContext);
        ASSERT_EQ(1u, plat::fake::MessageBoxes().size());
        EXPECT_EQ("ERROR", plat::fake::MessageBoxes()[0].caption);
        EXPECT_EQ(0u, plat::fake::MessageBoxes()[0].text.find(box));
        EXPECT_TRUE(plat::fake::MessageBoxes()[0].owned);
        // Whoever started the game from a terminal reads it there too.
        EXPECT_TRUE(plat::fake::MessageBoxes()[0].onStandardError);
        EXPECT_TRUE(QuitPosted());
        graphics.EndFrame();
        EXPECT_EQ(0, plat::fake::Window().swapCount);
    }

    nox::System* mSystem = nullptr;
};

void ExpectNear(const glm::mat4& expected, const glm::mat4& actual)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(expected[c][r], actual[c][r], 1e-5f) << "column " << c << " row " << r;
}
} // namespace

TEST_F(GraphicsManagerTest, MakesTheContextOnTheWindowSwapsAtFrameEndAndReleasesIt)
{
    nox::GraphicsManager& graphics = Open();
    EXPECT_FALSE(graphics.Failed());
    EXPECT_TRUE(graphics.HasContext());
    EXPECT_TRUE(plat::fake::Window().glContext);
    // The scripted platform loads no OpenGL entry points, so none is called.
    EXPECT_FALSE(graphics.HasGL());
    // The targets exist as records at the window's and the shadow map's sizes.
    ASSERT_NE(nullptr, graphics.GetGBuffer());
    EXPECT_EQ(800, graphics.GetGBuffer()->GetWidth());
    EXPECT_EQ(600, graphics.GetSceneCopy()->GetHeight());
    EXPECT_EQ(2048, graphics.GetShadowFrameBuffer()->GetWidth());
    EXPECT_EQ(255, graphics.GetShadowFrameBuffer()->mClearColor[0]);
    // The run's first loading screen is the one without a dot.
    EXPECT_EQ(0u, graphics.mLoadingDots);

    nox::Camera* camera = mSystem->mCameraManager->GetActiveCamera();
    graphics.StartFrame(camera);
    EXPECT_EQ(camera, graphics.mCamera);
    graphics.EndFrame();
    EXPECT_EQ(1, plat::fake::Window().swapCount);
    // A frame ended after a termination signal is not presented: the window is closing.
    plat::InstallQuitSignals();
    ASSERT_EQ(0, std::raise(SIGTERM));
    graphics.StartFrame(camera);
    graphics.EndFrame();
    plat::ClearQuitRequest();
    EXPECT_EQ(1, plat::fake::Window().swapCount);

    delete mSystem->mGraphicsManager;
    mSystem->mGraphicsManager = nullptr;
    EXPECT_FALSE(plat::fake::Window().glContext);
    EXPECT_TRUE(plat::fake::Window().exists);
    EXPECT_TRUE(plat::fake::MessageBoxes().empty());
}

TEST_F(GraphicsManagerTest, ContextFailuresAreShownInAnErrorBoxAndEndTheGame)
{
    struct Case
    {
        plat::GLContextResult result;
        const char* box;
    };
    const Case cases[] = {
        {plat::GLContextResult::NoPixelFormat, "Could not choose Pixel Format."},
        {plat::GLContextResult::PixelFormatRefused, "Could not set Pixel Format."},
        {plat::GLContextResult::ContextRefused, "Could not create new Rendering Context."},
        {plat::GLContextResult::NotCurrent, "Could not set Rendering Context."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        StartCase();
        plat::fake::FailGLContext(c.result);
        nox::GraphicsManager& graphics = Open();
        ExpectTheStartEnded(graphics, c.box);
        // The log file tells it too, a line for each line of the box.
        const std::string log = test::LogFile();
        EXPECT_NE(std::string::npos, log.find(std::string("GraphicsManager::GraphicsManager | ") + c.box + "\n"));
        EXPECT_NE(std::string::npos, log.find("GraphicsManager::GraphicsManager | scripted failure\n"));
        CloseCase();
    }
}

TEST_F(GraphicsManagerTest, EntryPointsThatFailAgainOnANewContextAreShownInAnErrorBoxAndEndTheGame)
{
    const struct
    {
        const char* name;
        int failures;
        bool starts;
    } cases[] = {
        {"failing once", 1, true},
        {"failing for good", 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartCase();
        plat::fake::FailGLEntryPoints(c.failures);
        nox::GraphicsManager& graphics = Open();
        // The second context was made current afresh.
        EXPECT_EQ(2, plat::fake::Window().glContextsMade);
        EXPECT_TRUE(plat::fake::Window().glMadeCurrentAfresh);
        const std::string log = test::LogFile();
        if (c.starts)
        {
            EXPECT_FALSE(graphics.Failed());
            EXPECT_TRUE(graphics.HasContext());
            EXPECT_TRUE(plat::fake::Window().glContext);
            EXPECT_TRUE(plat::fake::MessageBoxes().empty());
            EXPECT_TRUE(test::Caught().errorBoxes.empty());
            EXPECT_FALSE(QuitPosted());
            // The log notes what the first context did.
            EXPECT_EQ(1u, test::Count(log, "GraphicsManager::GraphicsManager | The OpenGL functions could not be "
                                           "loaded at first (No GLX display is current (scripted).); a context "
                                           "made anew loaded them.\n"));
            EXPECT_EQ(0u, test::Count(log, "Error: "));
        }
        else
        {
            const std::string box = "Could not load the OpenGL functions.\nNo GLX display is current (scripted).\n"
                                    "A context made anew and made current afresh failed the same way.";
            ExpectTheStartEnded(graphics, box);
            EXPECT_EQ(box, plat::fake::MessageBoxes().at(0).text);
            EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
            // The loader's own text on the error line, as ever; then the box says why.
            EXPECT_EQ(1u, test::Count(log, "Error: scripted loader failure\n"));
            EXPECT_EQ(1u, test::Count(log, "GraphicsManager::GraphicsManager | Could not load the OpenGL functions.\n"
                                           "GraphicsManager::GraphicsManager | No GLX display is current "
                                           "(scripted).\n"));
        }
        CloseCase();
    }
}

TEST_F(GraphicsManagerTest, AContextThatCannotBeReleasedIsReportedAtShutdown)
{
    Open();
    plat::fake::FailGLContextRelease(true);
    delete mSystem->mGraphicsManager;
    mSystem->mGraphicsManager = nullptr;
    ASSERT_EQ(1u, plat::fake::MessageBoxes().size());
    EXPECT_EQ("ERROR", plat::fake::MessageBoxes()[0].caption);
    EXPECT_EQ("Could not set Rendering Context back to NULL.", plat::fake::MessageBoxes()[0].text);
}

TEST_F(GraphicsManagerTest, LoadReadsTheStoredSettingsAndStoresMissingDefaults)
{
    auto& settings = nox::SaveManager::Instance()->mSettings;
    settings["AOActive"] = "2";
    settings["AOStrength"] = "0.5";
    settings["MaxLights"] = "4";
    nox::GraphicsManager& graphics = Open();
    // Before Load the sample count has its construction value.
    EXPECT_EQ(6, graphics.mAOSamples);
    graphics.Load();
    // Ambient occlusion is on only for exactly 1.
    EXPECT_FALSE(graphics.mAOActive);
    EXPECT_EQ(0.5f, graphics.mAOStrength);
    EXPECT_EQ(4, graphics.mMaxLights);
    EXPECT_EQ(3, graphics.mAOSamples);
    EXPECT_EQ(mSystem->mCameraManager->GetActiveCamera(), graphics.mCamera);
    EXPECT_EQ("3", settings["AOSamples"]);
    EXPECT_EQ("2", settings["AOSamples2"]);
    EXPECT_EQ("8", settings["AOSampleDistance"]);
    EXPECT_EQ("20", settings["AOScale"]);
}

TEST_F(GraphicsManagerTest, StoredSettingsOutsideTheirRangeAreBroughtIntoItAndStoredBack)
{
    // "Save.xml" is outside input; what the renderer uses is what gets written back.
    struct Case
    {
        const char* name;
        const char* stored;
        const char* used;
    };
    const Case cases[] = {
        {"AOSamples", "-2147483648", "0"},
        {"AOSamples2", "17", "16"},
        {"MaxLights", "2147483647", "5"},
        {"MaxLights", "-1", "0"},
        {"MaxLights", "99999999999", "5"},
        {"AOScale", "inf", "20"},
        {"AOScale", "nan", "20"},
        {"AOScale", "1e30", "10000"},
        {"AOStrength", "-0.5", "0"},
        {"AOSampleDistance", "-inf", "8"},
        // In range: kept as they are, without a line.
        {"AOSamples", "16", "16"},
        {"AOStrength", "10", "10"},
        {"MaxLights", "0", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.stored);
        auto& settings = nox::SaveManager::Instance()->mSettings;
        settings.clear();
        settings[c.name] = c.stored;
        nox::GraphicsManager& graphics = Open();
        graphics.Load();
        EXPECT_EQ(c.used, settings[c.name]);
        const std::string line = std::string("GraphicsManager::Load | Setting ") + c.name + " \"" + c.stored + "\"";
        EXPECT_EQ(std::string(c.stored) == c.used ? 0u : 1u, test::Count(test::LogFile(), line));
        const float used = std::stof(c.used);
        if (std::string(c.name) == "MaxLights")
            EXPECT_EQ(used, graphics.mMaxLights);
        else if (std::string(c.name) == "AOSamples")
            EXPECT_EQ(used, graphics.mAOSamples);
        else if (std::string(c.name) == "AOSamples2")
            EXPECT_EQ(used, graphics.mAOSamples2);
        else if (std::string(c.name) == "AOScale")
            EXPECT_EQ(used, graphics.mAOScale);
        else if (std::string(c.name) == "AOStrength")
            EXPECT_EQ(used, graphics.mAOStrength);
        else
            EXPECT_EQ(used, graphics.mAOSampleDistance);
        test::CloseWindowedRenderer();
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GraphicsManagerTest, StartFrameTakesTheCamerasMatrices)
{
    nox::GraphicsManager& graphics = Open();
    nox::Camera camera(0, 0, 800, 600, glm::vec3(3.0f, 4.0f, 20.0f), glm::vec3(1.0f, 2.0f, -5.0f),
                       glm::vec3(0.0f, 1.0f, 0.0f), 60.0f, 1.0f, 500.0f);
    graphics.StartFrame(&camera);
    ExpectNear(camera.mViewMatrix, graphics.mViewMatrix);
    // The view is rigid, so its rigid inverse is its inverse.
    ExpectNear(glm::mat4(1.0f), graphics.mInvViewMatrix * graphics.mViewMatrix);
    ExpectNear(camera.mPerspectiveMatrix, graphics.mProjMatrix);
    ExpectNear(graphics.mProjMatrix * graphics.mViewMatrix, graphics.mViewProjMatrix);
    // The projection is "inverted" the same way: transposed upper 3 x 3, translation
    // taken back through it, bottom row (0, 0, 0, 1).
    const glm::mat4& p = graphics.mProjMatrix;
    const glm::mat4& inv = graphics.mInvProjMatrix;
    EXPECT_FLOAT_EQ(p[0][0], inv[0][0]);
    EXPECT_FLOAT_EQ(p[2][2], inv[2][2]);
    EXPECT_FLOAT_EQ(0.0f, inv[2][3]);
    EXPECT_FLOAT_EQ(-p[2][2] * p[3][2], inv[3][2]);
    EXPECT_FLOAT_EQ(1.0f, inv[3][3]);

    camera.SetOrthographic();
    graphics.StartFrame(&camera);
    ExpectNear(camera.mOrthographicMatrix, graphics.mProjMatrix);
}

TEST_F(GraphicsManagerTest, SwitchingToFullscreenRebuildsTheWindowSizeTargetsOnly)
{
    nox::GraphicsManager& graphics = Open(1024, 768);
    const nox::GBuffer* before = graphics.GetGBuffer();
    const nox::FrameBuffer* shadow = graphics.GetShadowFrameBuffer();
    plat::fake::SetDesktopSize(1280, 720);
    mSystem->mWindow->mModeWidth = 1280;
    mSystem->mWindow->mModeHeight = 720;
    ASSERT_TRUE(mSystem->mWindow->SwitchFullScreen(true));
    EXPECT_NE(before, graphics.GetGBuffer());
    EXPECT_EQ(1280, graphics.GetGBuffer()->GetWidth());
    EXPECT_EQ(720, graphics.GetSceneCopy()->GetHeight());
    EXPECT_EQ(shadow, graphics.GetShadowFrameBuffer());
    EXPECT_EQ(2048, graphics.GetShadowFrameBuffer()->GetHeight());
}

TEST_F(GraphicsManagerTest, ChangeStateLogsAndLeavesNoProgramCurrent)
{
    nox::GraphicsManager& graphics = Open();
    graphics.ChangeState();
    EXPECT_EQ(nullptr, graphics.GetCurrentShader());
    EXPECT_EQ(
        1u, test::Count(test::LogFile(), "GraphicsManager::ChangeState | Freeing Resources created for this state\n"));
}
