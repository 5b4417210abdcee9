/*
 * Creates an off-screen frame buffer with its textures, switches drawing between it and the
 * window, and frees it again. The constructor builds and attaches the textures, checks the result
 * and clears it through Clear, which itself goes through Bind. MakeTargetTexture and
 * LogFrameBufferStatus have external linkage because the geometry buffer builds its targets with
 * them too. Without a ready context the methods that call OpenGL return early, so the names stay
 * 0.
 */
#include "graphics/FrameBuffer.h"

#include "core/Logger.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/GLInternal.h"

namespace nox
{
namespace
{
// Takes the name by reference and sets it to 0, so a second call on the same field does nothing.
void DeleteTexture(u32& texture)
{
    if (texture != 0)
    {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    texture = 0;
}
} // namespace

GLuint MakeTargetTexture(GLint internalFormat, GLenum format, GLenum type, GLint wrap, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With level 0 alone the minifying filter must be one that uses no mipmaps; OpenGL's default
    // needs them and would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    return texture;
}

void LogFrameBufferStatus()
{
    // Tests whatever is bound to GL_FRAMEBUFFER, so callers run this after the last attachment and
    // before they bind the window.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        NOX_LOG(0) << "Frame Buffer successfully created!" << std::endl;
    else
        NOX_LOG(2) << "Error: Frame Buffer not complete!" << std::endl;
}

FrameBuffer::FrameBuffer(s32 width, s32 height, bool depth, bool floatColour, bool extraTarget)
    : mClearColor{0, 0, 0, 255}, mWidth(width), mHeight(height), mColorTexture(0), mExtraTexture(0), mDepthTexture(0),
      mFrameBuffer(0), mHasDepth(depth)
{
    if (!GLReady())
        return;
    mColorTexture = floatColour
                        ? MakeTargetTexture(GL_R32F, GL_RED, GL_FLOAT, GL_MIRRORED_REPEAT, width, height)
                        : MakeTargetTexture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_MIRRORED_REPEAT, width, height);
    if (depth)
        mDepthTexture =
            MakeTargetTexture(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT, GL_CLAMP_TO_EDGE, width, height);
    if (extraTarget)
        mExtraTexture = MakeTargetTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint object = 0;
    glGenFramebuffers(1, &object);
    mFrameBuffer = object;
    glBindFramebuffer(GL_FRAMEBUFFER, object);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture, 0);
    // The optional textures were created above only on request; a name of 0 means there is nothing
    // to attach.
    if (mDepthTexture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mDepthTexture, 0);
    if (mExtraTexture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, mExtraTexture, 0);
    LogFrameBufferStatus();
    Clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FrameBuffer::~FrameBuffer()
{
    if (!GLReady())
        return;
    DeleteTexture(mDepthTexture);
    DeleteTexture(mExtraTexture);
    DeleteTexture(mColorTexture);
    if (mFrameBuffer != 0)
    {
        GLuint object = mFrameBuffer;
        glDeleteFramebuffers(1, &object);
        mFrameBuffer = 0;
    }
}

void FrameBuffer::Bind() const
{
    if (!GLReady())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    glViewport(0, 0, mWidth, mHeight);
    glScissor(0, 0, mWidth, mHeight);
}

void FrameBuffer::Unbind()
{
    if (!GLReady())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const Window* window = System::Instance()->mWindow;
    // Without a window the viewport and scissor become empty, 0 by 0.
    const int width = window ? window->mModeWidth : 0;
    const int height = window ? window->mModeHeight : 0;
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
}

void FrameBuffer::Clear() const
{
    if (!GLReady())
        return;
    // Bind comes first because glClear acts on the bound target and, with the scissor test on,
    // only inside the scissor rectangle.
    Bind();
    // This is 1/255, which maps a byte to the 0 to 1 range: 255 gives 1.0 and 51 gives 0.2.
    const float toUnit = 0.003921569f;
    glClearColor(mClearColor[0] * toUnit, mClearColor[1] * toUnit, mClearColor[2] * toUnit, mClearColor[3] * toUnit);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
} // namespace nox
