// The base of the full-screen post-processing chains that run after the renderer's main
// pass (the game's rewind chain derives from it). It holds nothing of its own. What a
// chain needs of OpenGL beyond the renderer's operations (copies between the window and
// its off-screen targets, the depth state, the active texture unit, drawing into part of
// the window) is offered here as static operations, so a chain needs no OpenGL itself.
// Every operation needs the renderer's context and does nothing without it.
#pragma once

namespace nox
{
class FrameBuffer;

class PostProcessingManager
{
public:
    struct DepthState
    {
        bool test = true;
        bool write = true;
    };

    PostProcessingManager() {}
    virtual ~PostProcessingManager() {}

    PostProcessingManager(const PostProcessingManager&) = delete;
    PostProcessingManager& operator=(const PostProcessingManager&) = delete;

    // The depth test and depth writes as they stand (both on without a context).
    static DepthState GetDepthState();
    static void SetDepthState(const DepthState& state);
    // Makes texture unit 0 the active unit.
    static void ActivateFirstTextureUnit();
    // Copies the window's colour buffer (its display-mode rectangle) into `target`,
    // scaled to the target's size with nearest filtering. The target is left bound.
    static void CopyWindowTo(const FrameBuffer& target);
    // Copies the colour of `from` into `to`, scaled with nearest filtering; `to` is left
    // bound.
    static void Copy(const FrameBuffer& from, const FrameBuffer& to);
    // Draws into the window within the rectangle (pixels from the bottom left): viewport
    // and scissor.
    static void DrawIntoWindow(int x, int y, int width, int height);
};
} // namespace nox
