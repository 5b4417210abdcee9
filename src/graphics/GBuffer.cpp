/*
 * Creates one frame buffer with a depth texture and five colour targets, and controls which of
 * them drawing reaches. The order of calls matters: Clear leaves a single draw buffer selected, so
 * Bind has to follow it before a pass can write all the targets, and Unbind has to run while this
 * buffer is still bound.
 */
#include "graphics/GBuffer.h"

#include "graphics/FrameBuffer.h"
#include "graphics/GLInternal.h"

namespace nox
{
namespace
{
// The arguments of one MakeTargetTexture call; row i of the table below describes the texture
// attached at kDrawBuffers[i].
struct TargetFormat
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
    GLint wrap;
};

// Targets 0 to 4 in attachment order.
const TargetFormat kTargets[GBuffer::kTargetCount] = {
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_BORDER},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_BORDER},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE},
    {GL_R32F, GL_RED, GL_FLOAT, GL_CLAMP_TO_EDGE},
};

const GLenum kDrawBuffers[GBuffer::kTargetCount] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                                    GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};

} // namespace

GBuffer::GBuffer(s32 width, s32 height) : mWidth(width), mHeight(height), mTargets(), mDepthTexture(0), mFrameBuffer(0)
{
    if (!GLReady())
        return;
    mDepthTexture =
        MakeTargetTexture(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT, GL_CLAMP_TO_EDGE, width, height);
    for (int i = 0; i < kTargetCount; ++i)
        mTargets[i] = MakeTargetTexture(kTargets[i].internalFormat, kTargets[i].format, kTargets[i].type,
                                        kTargets[i].wrap, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLuint object = 0;
    glGenFramebuffers(1, &object);
    mFrameBuffer = object;
    glBindFramebuffer(GL_FRAMEBUFFER, object);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mDepthTexture, 0);
    for (int i = 0; i < kTargetCount; ++i)
        glFramebufferTexture2D(GL_FRAMEBUFFER, kDrawBuffers[i], GL_TEXTURE_2D, mTargets[i], 0);
    LogFrameBufferStatus();
    // The draw buffer selection is stored in the bound frame-buffer object, so it is made before
    // the window is bound again.
    glDrawBuffers(1, kDrawBuffers);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    FrameBuffer::Unbind();
}

GBuffer::~GBuffer()
{
    if (!GLReady())
        return;
    // The names are listed by hand, so a change of kTargetCount needs a matching change here.
    GLuint textures[kTargetCount + 1] = {mDepthTexture, mTargets[0], mTargets[1],
                                         mTargets[2],   mTargets[3], mTargets[4]};
    glDeleteTextures(kTargetCount + 1, textures);
    GLuint object = mFrameBuffer;
    glDeleteFramebuffers(1, &object);
}

void GBuffer::Bind() const
{
    if (!GLReady())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    glViewport(0, 0, mWidth, mHeight);
    glScissor(0, 0, mWidth, mHeight);
    glDrawBuffers(kTargetCount, kDrawBuffers);
}

void GBuffer::Unbind()
{
    if (!GLReady())
        return;
    // Colour attachments are valid draw buffers only for a frame-buffer object; after the window
    // is bound these calls would be OpenGL errors.
    glDrawBuffers(1, kDrawBuffers);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    FrameBuffer::Unbind();
}

void GBuffer::Clear() const
{
    if (!GLReady())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    // OpenGL has one clear colour for all the selected draw buffers, so targets 0 to 3 are cleared
    // to zero here and target 4, which needs red 1.0, gets its own clear afterwards.
    for (int i = 0; i < 4; ++i)
    {
        glDrawBuffer(kDrawBuffers[i]);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT4);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
} // namespace nox
