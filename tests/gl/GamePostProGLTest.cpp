// The rewind chain on a real context: over a few frames it runs all eight of its programs,
// only the bloom and anti-aliasing ones in normal play; it leaves the depth state, the
// projection and the bound program as it found them; a frame played backwards reads
// redder than one of running time; and once time runs again the swirl dies away without
// darkening the picture.
#include "core/System.h"
#include "game/postpro/GamePostPro.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Shader.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <set>
#include <string>
#include <vector>

#include "GLWorld.h"

using gltest::GLTest;
using gltest::Graphics;

namespace
{
using GamePostProGLTest = GLTest;

// The window's picture before the chain: a flat mid grey with a white square in the middle
// (something for the bloom and the edges).
void PaintPicture()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(140, 100, 40, 40);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
}

// Red against the mean of green and blue over a patch of grey beside the square.
float Redness()
{
    const std::vector<u8> pixels = gltest::ReadPixels(20, 20, 40, 40);
    double red = 0.0;
    double other = 0.0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        red += pixels[i];
        other += 0.5 * (pixels[i + 1] + pixels[i + 2]);
    }
    return static_cast<float>((red - other) / (pixels.size() / 4));
}

// The mean of red, green and blue over the same patch.
float Brightness()
{
    const std::vector<u8> pixels = gltest::ReadPixels(20, 20, 40, 40);
    double sum = 0.0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0;
    return static_cast<float>(sum / (pixels.size() / 4));
}
} // namespace

TEST_F(GamePostProGLTest, RunsItsProgramsLeavesTheStateAsFoundAndTintsBackwardsTimeRed)
{
    nox::GraphicsManager& graphics = Graphics();
    nox::Shader* found = gltest::LoadShader("SimpleAttribs.xml");
    ASSERT_NE(nullptr, found);
    const glm::mat4 projection = glm::mat4(2.0f);

    GamePostPro chain;
    struct Frame
    {
        const char* what;
        float speed;
        bool rewinding;
        std::vector<std::string> passes;
    };
    const std::vector<std::string> always = {"Threshold.xml",    "BlurHorizontal.xml",      "BlurVertical.xml",
                                             "SimpleAttribs.xml", "AntiAliasHorizontal.xml", "AntiAliasVertical.xml"};
    std::vector<std::string> backwards = {"GlobalDistort.xml"};
    backwards.insert(backwards.end(), always.begin(), always.end());
    std::vector<std::string> standing = {"GlobalDistort.xml", "Desaturation.xml"};
    standing.insert(standing.end(), always.begin(), always.end());
    const Frame frames[] = {
        {"time running", 0.0f, false, always},
        {"played backwards at full speed", -6.0f, true, backwards},
        {"standing still: the swirl fades, the colour goes", 0.0f, true, standing},
    };
    std::set<std::string> run;
    float runningRedness = 0.0f;
    float backwardsRedness = 0.0f;
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.what);
        PaintPicture();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        graphics.UseShader(found);
        graphics.mProjMatrix = projection;

        chain.Render(frame.speed, frame.rewinding);

        EXPECT_EQ(std::vector<std::string>(chain.GetLastPasses().begin(), chain.GetLastPasses().end()),
                  frame.passes);
        run.insert(chain.GetLastPasses().begin(), chain.GetLastPasses().end());
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_TRUE(mask);
        EXPECT_EQ(found, graphics.GetCurrentShader());
        EXPECT_EQ(projection, graphics.mProjMatrix);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        if (frame.speed == 0.0f && !frame.rewinding)
            runningRedness = Redness();
        if (frame.speed < 0.0f)
            backwardsRedness = Redness();
    }
    EXPECT_EQ(8u, run.size()) << "every program of the chain ran";
    EXPECT_NEAR(0.0f, runningRedness, 4.0f) << "grey stays grey";
    EXPECT_GT(backwardsRedness, runningRedness + 40.0f);

    graphics.UseShader(nullptr);
    graphics.mProjMatrix = glm::mat4(1.0f);
    glDisable(GL_SCISSOR_TEST);
}

// Running time's tint is black: while the swirl of a rewind or a fast-forward fades (about a
// hundred frames) it must leave the picture as bright and as grey as time running without
// one.
TEST_F(GamePostProGLTest, TheSwirlFadingInRunningTimeKeepsThePicturesBrightnessAndColour)
{
    GamePostPro chain;
    PaintPicture();
    chain.Render(0.0f, false);
    const float running = Brightness();

    PaintPicture();
    chain.Render(6.0f, false);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        PaintPicture();
        chain.Render(0.0f, false);
        ASSERT_GT(chain.GetDistortion(), 0.0f);
        EXPECT_EQ("GlobalDistort.xml", std::string(chain.GetLastPasses().front()));
        EXPECT_NEAR(running, Brightness(), 4.0f);
        EXPECT_NEAR(0.0f, Redness(), 4.0f);
    }
    Graphics().UseShader(nullptr);
    glDisable(GL_SCISSOR_TEST);
}
