// The renderer on a real context: its start-up, the empty frame, the blend cache, program
// switches and the frame's uniforms, the screen quad, the error check.
#include "core/System.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GBuffer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Shader.h"
#include "nox/Config.h"
#include "support/SystemLogLines.h"

#include <GL/glew.h>

#include "GLWorld.h"

using gltest::GLTest;
using gltest::Graphics;

// Works on the log copy kept at the end of set-up, because the lines it looks for were written
// before any test ran.
TEST_F(GLTest, StartUpLogsTheLimitsAndMakesItsThreeTargets)
{
    const std::vector<std::string> lines = test::Lines(gltest::StartUpLog());
    const std::vector<std::string> stats = test::LinesStartingWith(lines, "OpenGL Stats: ");
    const char* const labels[] = {"GL_MAX_VERTEX_ATTRIBS", "GL_MAX_TEXTURE_COORDS",      "GL_MAX_DRAW_BUFFERS",
                                  "GL_AUX_BUFFERS",        "GL_MAX_TEXTURE_IMAGE_UNITS", "GL_STENCIL_BITS"};
    // Stops the test on a wrong count, since stats[5] is read below.
    ASSERT_EQ(6u, stats.size());
    // Position 0 means the line begins with that label. The values depend on the driver, so only
    // the stencil depth is pinned to a number.
    for (size_t i = 0; i < stats.size(); ++i)
        EXPECT_EQ(0u, stats[i].find(std::string("OpenGL Stats: ") + labels[i] + " = ")) << stats[i];
    EXPECT_EQ("OpenGL Stats: GL_STENCIL_BITS = 8", stats[5]);
    // The scene copy, the G-buffer and the shadow map, after the limits.
    const std::vector<std::string> targets = test::LinesStartingWith(lines, "Frame Buffer successfully created!");
    EXPECT_EQ(3u, targets.size());
    // Zero also stands for "not found" in firstTarget: if no target line turns up, the comparison
    // below is against 0 and fails, as no unsigned index is less than that.
    size_t lastStat = 0;
    size_t firstTarget = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == stats[5])
            lastStat = i;
        if (!firstTarget && lines[i] == "Frame Buffer successfully created!")
            firstTarget = i;
    }
    EXPECT_LT(lastStat, firstTarget);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GLTest, AnEmptyFrameShowsTheCamerasClearColourEverywhere)
{
    // Nothing is drawn between StartFrame and the read, so the pixels are what StartFrame left in
    // the buffer.
    nox::Camera* camera = nox::System::Instance()->mCameraManager->GetActiveCamera();
    Graphics().StartFrame(camera);
    const std::vector<u8> pixels = gltest::ReadPixels(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
    size_t wrong = 0;
    // Each comparison adds 0 or 1, so a bad frame gives one failure with a pixel count, not up to
    // 76800 failures. Alpha is not compared.
    for (size_t i = 0; i < pixels.size(); i += 4)
        wrong += pixels[i] != 90 || pixels[i + 1] != 0 || pixels[i + 2] != 38;
    EXPECT_EQ(0u, wrong);
    Graphics().EndFrame();
}

namespace
{
// Holds the RGB factors and equation only; the separate alpha ones are not looked at.
struct BlendState
{
    GLint source;
    GLint destination;
    GLint equation;
};

BlendState CurrentBlend()
{
    BlendState state{};
    glGetIntegerv(GL_BLEND_SRC_RGB, &state.source);
    glGetIntegerv(GL_BLEND_DST_RGB, &state.destination);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &state.equation);
    return state;
}

// glm stores a matrix as 16 consecutive floats, column by column, which is the layout OpenGL
// writes. The program need not be current for this query. If the name is not an active uniform,
// its location is -1, the query raises an OpenGL error and the zero matrix comes back.
glm::mat4 UniformMatrix(const nox::Shader& shader, const char* name)
{
    glm::mat4 value(0.0f);
    glGetUniformfv(shader.GetProgram(), glGetUniformLocation(shader.GetProgram(), name), &value[0][0]);
    return value;
}

// Gives 0 for a name that is not an active uniform, so the expected values in the tests are chosen
// to be other than 0.
float UniformFloat(const nox::Shader& shader, const char* name)
{
    GLfloat value = 0.0f;
    glGetUniformfv(shader.GetProgram(), glGetUniformLocation(shader.GetProgram(), name), &value);
    return value;
}
} // namespace

TEST_F(GLTest, BlendModesAreCachedAndSubtractionRestoresAdditionAfterIt)
{
    nox::GraphicsManager& graphics = Graphics();
    struct Step
    {
        int mode;
        BlendState expected;
    };
    // Subtraction is followed once by REPLACE and once by ADD, so each of these has to bring the
    // equation back from GL_FUNC_REVERSE_SUBTRACT.
    const Step steps[] = {
        {NOX_BM_ADD, {GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD}},
        {NOX_BM_SUB, {GL_ONE, GL_SRC_ALPHA, GL_FUNC_REVERSE_SUBTRACT}},
        {NOX_BM_REPLACE, {GL_ONE, GL_ZERO, GL_FUNC_ADD}},
        {NOX_BM_SUB, {GL_ONE, GL_SRC_ALPHA, GL_FUNC_REVERSE_SUBTRACT}},
        {NOX_BM_ADD, {GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD}},
        {NOX_BM_NORMAL, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mode);
        graphics.SetBlendMode(step.mode);
        const BlendState state = CurrentBlend();
        EXPECT_EQ(step.expected.source, state.source);
        EXPECT_EQ(step.expected.destination, state.destination);
        EXPECT_EQ(step.expected.equation, state.equation);
    }

    // The same mode again makes no call: state changed behind the cache's back stays.
    graphics.SetBlendMode(NOX_BM_SUB);
    // Sets the factors directly, so the manager still believes SUB is in force. Had the next call
    // reached OpenGL, the source factor would be GL_ONE again and not GL_ZERO.
    glBlendFunc(GL_ZERO, GL_ONE);
    graphics.SetBlendMode(NOX_BM_SUB);
    EXPECT_EQ(GL_ZERO, CurrentBlend().source);
    // A value outside the modes is only stored.
    graphics.SetBlendMode(NOX_BM_NUM);
    EXPECT_EQ(NOX_BM_NUM, graphics.GetBlendMode());
    EXPECT_EQ(GL_ZERO, CurrentBlend().source);
    // NORMAL differs from the stored NOX_BM_NUM, so this call is not taken for a repeat.
    graphics.SetBlendMode(NOX_BM_NORMAL);
    // The equation is still the one SUB set, but the stored mode went from SUB to NOX_BM_NUM
    // before NORMAL. Setting addition by hand keeps later tests from drawing with a subtraction.
    glBlendEquation(GL_FUNC_ADD);
}

TEST_F(GLTest, UseShaderCountsRealSwitchesAndUploadsTheFramesUniforms)
{
    nox::GraphicsManager& graphics = Graphics();
    nox::Shader* probe = gltest::LoadShader("Probe.xml");
    nox::Shader* solid = gltest::LoadShader("Solid.xml");
    ASSERT_TRUE(probe->IsLinked());
    // The near and far distances, 2 and 900, are looked for again in uNear and uFar below.
    nox::Camera camera(0, 0, gltest::kWindowWidth, gltest::kWindowHeight, glm::vec3(10.0f, 5.0f, 40.0f),
                       glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 60.0f, 2.0f, 900.0f);
    graphics.StartFrame(&camera);
    // These have to be set before UseShader(probe), as taking a program into use is what uploads
    // them.
    graphics.mFogColor = nox::ColorFromRGBA(0xFF000080u);
    graphics.mFogNear = 12.0f;
    graphics.mGlobalAmbient = nox::ColorFromRGBA(0x00FF00FFu);

    // A reference, so it follows the counter through the calls below, while the next line keeps a
    // copy to compare with.
    u32& switches = nox::GraphicsManager::Stats().mShaderSwitches;
    const u32 before = switches;
    graphics.UseShader(nullptr); // nothing current: nothing happens
    graphics.UseShader(probe);
    graphics.UseShader(probe);
    // None of the three calls replaces a program that was in use: null over nothing, the first
    // program over nothing, then the same program again. Further down, probe to solid adds one and
    // solid to null adds another, so the count goes up when a current program is left.
    EXPECT_EQ(before, switches);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLint>(probe->GetProgram()), program);

    const glm::mat4 view = UniformMatrix(*probe, "uViewMtx");
    const glm::mat4 inverseView = UniformMatrix(*probe, "uInvViewMtx");
    const glm::mat4 projection = UniformMatrix(*probe, "uProjMtx");
    // Compared element by element because EXPECT_FLOAT_EQ allows for rounding, which == on whole
    // matrices would not. The first index is the column.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_FLOAT_EQ(graphics.mViewMatrix[c][r], view[c][r]);
            EXPECT_FLOAT_EQ(graphics.mInvViewMatrix[c][r], inverseView[c][r]);
            EXPECT_FLOAT_EQ(graphics.mProjMatrix[c][r], projection[c][r]);
        }
    EXPECT_FLOAT_EQ(2.0f, UniformFloat(*probe, "uNear"));
    EXPECT_FLOAT_EQ(900.0f, UniformFloat(*probe, "uFar"));
    EXPECT_FLOAT_EQ(12.0f, UniformFloat(*probe, "uFogNear"));
    GLfloat fog[4] = {};
    glGetUniformfv(probe->GetProgram(), probe->GetUniformLocation(nox::NOX_SU_FOGCOLOR), fog);
    // The fog colour was 0xFF000080: red 0xFF becomes 1.0 and alpha 0x80 becomes 128 / 255, about
    // 0.502.
    EXPECT_FLOAT_EQ(1.0f, fog[0]);
    EXPECT_NEAR(128.0f / 255.0f, fog[3], 1e-6f);
    // The G-buffer's linear depth on the depth unit, with its size.
    EXPECT_FLOAT_EQ(static_cast<float>(gltest::kWindowWidth), UniformFloat(*probe, "uMapWidth"));
    EXPECT_FLOAT_EQ(static_cast<float>(gltest::kWindowHeight), UniformFloat(*probe, "uMapHeight"));
    // GL_TEXTURE_BINDING_2D answers for the active unit only, so unit 8 is selected before asking.
    glActiveTexture(GL_TEXTURE8);
    GLint depth = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &depth);
    EXPECT_EQ(static_cast<GLint>(graphics.GetGBuffer()->GetTarget(4)), depth);

    graphics.UseShader(solid);
    EXPECT_EQ(before + 1, switches);
    graphics.UseShader(nullptr);
    EXPECT_EQ(before + 2, switches);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(0, program);
    EXPECT_TRUE(test::Caught().asserts.empty());
    // The manager is shared by the whole process, so the red fog and green ambient of this test
    // are replaced before the next one draws.
    graphics.mFogColor = nox::ColorFromRGBA(0x000000FFu);
    graphics.mFogNear = 500.0f;
    graphics.mGlobalAmbient = nox::ColorFromRGBA(0x202020FFu);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLTest, TheScreenQuadCoversTheViewport)
{
    nox::GraphicsManager& graphics = Graphics();
    nox::Shader* solid = gltest::LoadShader("Solid.xml");
    graphics.StartFrame(nox::System::Instance()->mCameraManager->GetActiveCamera());
    graphics.UseShader(solid);
    // The colour's bytes 0x20, 0xC0 and 0x40 are the ones looked for in each pixel below.
    solid->SetRimColor(nox::ColorFromRGBA(0x20C040FFu));
    // With the depth test off, no depth value already in the buffer can reject part of the quad.
    // It goes back on because the context is shared.
    glDisable(GL_DEPTH_TEST);
    graphics.DrawFullScreenQuad();
    glEnable(GL_DEPTH_TEST);
    graphics.UseShader(nullptr);
    const std::vector<u8> pixels = gltest::ReadPixels(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
    size_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        wrong += pixels[i] != 0x20 || pixels[i + 1] != 0xC0 || pixels[i + 2] != 0x40;
    // A single pixel left uncovered, at an edge or along the diagonal of the quad, would make this
    // count differ from zero.
    EXPECT_EQ(0u, wrong);
    graphics.EndFrame();
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

#if NOX_EDITOR
TEST_F(GLTest, TheFirstOpenGLErrorRaisesABoxAndLaterOnesAreLogged)
{
    gltest::LogWatch log;
    // Not a capability OpenGL knows, so the call only queues GL_INVALID_ENUM, which is 1280 in
    // decimal, the code expected in the box.
    glEnable(0x7FFF);
    nox::CheckGLError();
    // Stops here if there is no box, since the next line reads the first one.
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ(0u, test::Caught().errorBoxes[0].find("Error occurred in OpenGL:\nCode: 1280\n"));
    glBindTexture(GL_TEXTURE_2D, 0xFFFFFF);
    // The invalid filter value raises the second error.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 0x7FFF);
    nox::CheckGLError();
    EXPECT_EQ(1u, test::Caught().errorBoxes.size());
    // Both errors are in the log, the one that raised the box included, while the number of boxes
    // stays at one.
    EXPECT_EQ(2u, test::Count(log.Text(), "Error occurred in OpenGL:\nCode: "));
    glBindTexture(GL_TEXTURE_2D, 0);
    // Nothing pending: nothing reported.
    nox::CheckGLError();
    // Still two, so a check with an empty error queue writes nothing.
    EXPECT_EQ(2u, test::Count(log.Text(), "Error occurred in OpenGL:"));
}
#else
// The error must still be queued after CheckGLError, which shows that the function did not read
// it. The closing glGetError both proves this and takes the error off the queue, so it does not
// turn up in a later test.
TEST_F(GLTest, TheShippingBuildDoesNotCheckForOpenGLErrors)
{
    glEnable(0x7FFF);
    nox::CheckGLError();
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_EQ(static_cast<GLenum>(GL_INVALID_ENUM), glGetError());
}
#endif
