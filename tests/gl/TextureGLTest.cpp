// Textures and cube maps on a real context: the rows OpenGL receives, the parameters, the
// cube-map faces and their failures, the shared name space; and the frame buffers and
// the G-buffer as their clears read back.
#include "core/System.h"
#include "core/Window.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/Material.h"
#include "graphics/MaterialManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <GL/glew.h>

#include <IL/il.h>

#include "GLWorld.h"

using gltest::GLTest;
using gltest::LogWatch;

namespace
{
nox::TextureManager& Textures()
{
    return *nox::System::Instance()->mTextureManager;
}

// A 2 x 2 image, top row red, bottom row blue, in the file format `type`.
std::string TwoRowImage(ILenum type)
{
    // The game no longer reads images through DevIL; the tests still write them with it.
    static const bool started = (ilInit(), true);
    (void)started;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    u8 pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ilTexImage(2, 2, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, pixels);
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    std::string bytes(4096, '\0');
    bytes.resize(ilSaveL(type, &bytes[0], static_cast<ILuint>(bytes.size())));
    ilDeleteImages(1, &image);
    return bytes;
}

// Red byte of texel row 0 of a 2D texture as OpenGL holds it.
u8 FirstRowRed(const nox::Texture& texture)
{
    u8 texels[16] = {};
    glBindTexture(GL_TEXTURE_2D, texture.GetGLTexture());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels[0];
}

GLint Parameter(GLenum target, GLuint texture, GLenum name)
{
    glBindTexture(target, texture);
    GLint value = 0;
    glGetTexParameteriv(target, name, &value);
    glBindTexture(target, 0);
    return value;
}

std::vector<float> ReadFloats(GLenum attachment, int width, int height, GLenum format, int channels)
{
    std::vector<float> values(static_cast<size_t>(width) * height * channels);
    glReadBuffer(attachment);
    glReadPixels(0, 0, width, height, format, GL_FLOAT, values.data());
    return values;
}
} // namespace

TEST_F(GLTest, ImagesStoredTopRowFirstAreTurnedForOpenGL)
{
    // PNG rows are stored top row first; OpenGL's first row is the bottom one.
    gltest::WriteAsset("textures/TopFirst.png", TwoRowImage(IL_PNG));
    const nox::Texture* texture = Textures().LoadResource("TopFirst.png", false);
    ASSERT_TRUE(texture->IsInitialized());
    EXPECT_FALSE(texture->IsFallback());
    EXPECT_EQ(2, texture->GetWidth());
    EXPECT_FALSE(texture->IsCubeMap());
    EXPECT_EQ(0, FirstRowRed(*texture)) << "the bottom (blue) row comes first";
}

TEST_F(GLTest, AnImageThatFailsIsTheWhiteTextureAndBindsWithoutAnAssertion)
{
    // Another type behind a PNG's name: the game reads PNG images only.
    gltest::WriteAsset("textures/Bitmap.png", TwoRowImage(IL_BMP));
    LogWatch log;
    const nox::Texture* texture = Textures().LoadResource("Bitmap.png", false);
    ASSERT_TRUE(texture->IsInitialized());
    EXPECT_TRUE(texture->IsFallback());
    EXPECT_NE(0u, texture->GetGLTexture());
    EXPECT_EQ(1, texture->GetWidth());
    u8 texel[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture->GetGLTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(std::vector<u8>(4, 255), std::vector<u8>(texel, texel + 4));
    EXPECT_EQ(1u, test::Count(log.Text(), "devIL Unable to load image Bitmap.png. Texture is invalid! (a BMP file; "
                                          "the game reads PNG images only; drawn white)\n"));
    // Bound in every frame, it raises nothing.
    texture->AssertInitialized();
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLTest, TexturesAndCubeMapsGetTheirParameters)
{
    const nox::Texture* white = Textures().LoadResource("White.png", false);
    ASSERT_TRUE(white->IsInitialized());
    const GLuint name2D = white->GetGLTexture();
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, Parameter(GL_TEXTURE_2D, name2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_MIRRORED_REPEAT, Parameter(GL_TEXTURE_2D, name2D, GL_TEXTURE_WRAP_T));
    EXPECT_EQ(32, Parameter(GL_TEXTURE_2D, name2D, GL_TEXTURE_MAX_LEVEL));

    // The default sky: six face files whose names end in a digit.
    const nox::Texture* sky = Textures().LoadCubeMap("Sky.png", true);
    ASSERT_TRUE(sky->IsInitialized());
    EXPECT_TRUE(sky->IsCubeMap());
    EXPECT_EQ(64, sky->GetWidth());
    const GLuint cube = sky->GetGLTexture();
    EXPECT_EQ(GL_CLAMP_TO_EDGE, Parameter(GL_TEXTURE_CUBE_MAP, cube, GL_TEXTURE_WRAP_R));
    EXPECT_EQ(GL_LINEAR, Parameter(GL_TEXTURE_CUBE_MAP, cube, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(0, Parameter(GL_TEXTURE_CUBE_MAP, cube, GL_TEXTURE_MAX_LEVEL));
    // Up is sky blue and down the dim ground, as the faces were drawn.
    u8 up[4] = {};
    u8 down[4] = {};
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    std::vector<u8> face(64 * 64 * 4);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    std::copy(face.begin() + (32 * 64 + 32) * 4, face.begin() + (32 * 64 + 32) * 4 + 4, up);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    std::copy(face.begin() + (32 * 64 + 32) * 4, face.begin() + (32 * 64 + 32) * 4 + 4, down);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_GT(up[2], up[0]);
    EXPECT_LT(down[2], up[2]);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLTest, ACubeMapWithAMissingFaceIsAWhiteCubeMap)
{
    for (int face = 0; face < 6; ++face)
    {
        if (face != 3)
            gltest::WriteAsset("textures/Gap.png" + std::to_string(face), TwoRowImage(IL_PNG));
    }
    LogWatch log;
    const nox::Texture* gap = Textures().LoadCubeMap("Gap.png", false);
    EXPECT_TRUE(gap->IsInitialized());
    EXPECT_TRUE(gap->IsFallback());
    EXPECT_TRUE(gap->IsCubeMap());
    ASSERT_NE(0u, gap->GetGLTexture());
    for (int face = 0; face < 6; ++face)
    {
        u8 texel[4] = {};
        glBindTexture(GL_TEXTURE_CUBE_MAP, gap->GetGLTexture());
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        EXPECT_EQ(std::vector<u8>(4, 255), std::vector<u8>(texel, texel + 4)) << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_TRUE(
        log.Has("devIL Unable to load image Gap.png3. Texture is invalid! (no such readable file; drawn white)"));
    EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
    // It stays registered: asking again loads nothing and logs nothing.
    EXPECT_EQ(gap, Textures().GetCubeMap("Gap.png"));
    EXPECT_EQ(1u, test::Count(log.Text(), "devIL Unable"));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLTest, CubeMapsShareTheTexturesNameSpaceAndOutliveTheirState)
{
    nox::System* system = nox::System::Instance();
    gltest::WriteAsset("materials/Stone.xml", "<Material><ColorMap>HexPillars_Color.png</ColorMap>"
                                              "<EnvironmentMap>Sky.png</EnvironmentMap></Material>");
    gltest::WriteAsset("materials/Pebble.xml", "<Material><EnvironmentMap>Sky.png</EnvironmentMap>"
                                               "<EnvironmentMap>Sky.png</EnvironmentMap></Material>");
    const nox::Material* stone = system->mMaterialManager->LoadResource("Stone.xml", false);
    const nox::Material* pebble = system->mMaterialManager->LoadResource("Pebble.xml", false);
    nox::Texture* sky = stone->GetTexture(nox::NOX_SHADER_MAPTYPE_ENVIRONMENT);
    ASSERT_NE(nullptr, sky);
    EXPECT_EQ(sky, pebble->GetTexture(nox::NOX_SHADER_MAPTYPE_ENVIRONMENT));

    system->mTextureManager->ChangeState();
    system->mMaterialManager->ChangeState();
    // The per-state colour map went with the state; the cube map is always kept.
    EXPECT_FALSE(Textures().HasResource("HexPillars_Color.png"));
    EXPECT_EQ(sky, Textures().GetCubeMap("Sky.png"));

    // A name loaded as a 2D texture answers a cube-map request with that texture.
    const nox::Texture* flat = Textures().LoadResource("Black.png", false);
    EXPECT_EQ(flat, Textures().LoadCubeMap("Black.png", true));
    EXPECT_FALSE(flat->IsCubeMap());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GLTest, FrameBuffersClearToTheirColourAndGiveTheWindowBack)
{
    nox::FrameBuffer colour(16, 8, false, false, true);
    colour.mClearColor[0] = 51;
    colour.mClearColor[1] = 102;
    colour.Clear();
    const std::vector<u8> pixels = gltest::ReadPixels(0, 0, 16, 8);
    EXPECT_EQ(51, pixels[0]);
    EXPECT_EQ(102, pixels[1]);
    EXPECT_EQ(255, pixels[3]);
    EXPECT_NE(0u, colour.GetExtraTexture());
    EXPECT_EQ(0u, colour.GetDepthTexture());

    // A float target holds the red byte / 255 in its one channel.
    nox::FrameBuffer depth(8, 8, true, true, false);
    depth.mClearColor[0] = 51;
    depth.Clear();
    const std::vector<float> red = ReadFloats(GL_COLOR_ATTACHMENT0, 8, 8, GL_RED, 1);
    EXPECT_NEAR(0.2f, red[0], 1e-6f);
    EXPECT_NE(0u, depth.GetDepthTexture());

    nox::FrameBuffer::Unbind();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(gltest::kWindowWidth, viewport[2]);
    EXPECT_EQ(gltest::kWindowHeight, viewport[3]);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLTest, TheGBufferClearsItsLinearDepthToOneAndTheRestToZero)
{
    LogWatch log;
    nox::GBuffer gbuffer(8, 4);
    EXPECT_TRUE(log.Has("Frame Buffer successfully created!"));
    gbuffer.Bind();
    // Paint every target first, so that the clear has something to undo.
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    gbuffer.Clear();
    for (int target = 0; target < 4; ++target)
    {
        SCOPED_TRACE(target);
        const std::vector<float> values = ReadFloats(GL_COLOR_ATTACHMENT0 + target, 8, 4, GL_RGBA, 4);
        for (float value : values)
            ASSERT_EQ(0.0f, value);
    }
    for (float value : ReadFloats(GL_COLOR_ATTACHMENT4, 8, 4, GL_RED, 1))
        ASSERT_EQ(1.0f, value);
    std::vector<float> depth(32);
    glReadPixels(0, 0, 8, 4, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_EQ(1.0f, depth[0]);

    // Bound again, it draws into all five targets.
    gbuffer.Bind();
    for (int i = 0; i < nox::GBuffer::kTargetCount; ++i)
    {
        GLint buffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER0 + i, &buffer);
        EXPECT_EQ(static_cast<GLint>(GL_COLOR_ATTACHMENT0 + i), buffer);
    }
    nox::GBuffer::Unbind();
    glReadBuffer(GL_BACK);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}
