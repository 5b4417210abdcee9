/*
 * Wraps the few OpenGL calls a post-processing chain needs, as static functions that return at
 * once without a context. A chain can save the depth state, copy images between window and
 * targets, draw, and then put the depth state back; what these calls bind or set stays in force
 * afterwards.
 */
#include "graphics/PostProcessingManager.h"

#include "core/System.h"
#include "core/Window.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GLInternal.h"

namespace nox
{
PostProcessingManager::DepthState PostProcessingManager::GetDepthState()
{
    DepthState state;
    if (!GLReady())
        return state;
    GLboolean write = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    state.test = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    state.write = write == GL_TRUE;
    return state;
}

void PostProcessingManager::SetDepthState(const DepthState& state)
{
    if (!GLReady())
        return;
    if (state.test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(state.write ? GL_TRUE : GL_FALSE);
}

void PostProcessingManager::ActivateFirstTextureUnit()
{
    if (GLReady())
        glActiveTexture(GL_TEXTURE0);
}

void PostProcessingManager::CopyWindowTo(const FrameBuffer& target)
{
    if (!GLReady())
        return;
    const Window* window = System::Instance()->mWindow;
    // Without a window the target's own size stands in, so the copy is not scaled.
    const int width = window ? window->mModeWidth : target.GetWidth();
    const int height = window ? window->mModeHeight : target.GetHeight();
    // A blit reads and writes through separate bindings; framebuffer 0 is the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.GetFrameBufferObject());
    glBlitFramebuffer(0, 0, width, height, 0, 0, target.GetWidth(), target.GetHeight(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    target.Bind();
}

void PostProcessingManager::Copy(const FrameBuffer& from, const FrameBuffer& to)
{
    if (!GLReady())
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.GetFrameBufferObject());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.GetFrameBufferObject());
    glBlitFramebuffer(0, 0, from.GetWidth(), from.GetHeight(), 0, 0, to.GetWidth(), to.GetHeight(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    to.Bind();
}

void PostProcessingManager::DrawIntoWindow(int x, int y, int width, int height)
{
    if (!GLReady())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(x, y, width, height);
    // The viewport scales drawing but does not clip a clear; the scissor box does, provided the
    // scissor test is enabled by the caller.
    glScissor(x, y, width, height);
}
} // namespace nox
