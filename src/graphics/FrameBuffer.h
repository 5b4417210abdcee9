// An off-screen target: one colour texture (8-bit RGBA, or one 32-bit float channel), an
// optional depth texture and an optional second, RGBA float colour texture. The renderer
// owns a 2048 x 2048 shadow-map target and a window-size copy of the lit scene; the
// post-processing chain owns its own. Owners create and delete them; every call needs the
// renderer's context (without one the object is an empty record with OpenGL names 0).
#pragma once

#include "platform/Types.h"

namespace nox
{
class FrameBuffer
{
public:
    // Makes the textures and the frame-buffer object, logs "Frame Buffer successfully
    // created!" at level 0 when it is complete, or "Error: Frame Buffer not complete!" at
    // level 2 (the object stays in use), clears it and binds the window again.
    FrameBuffer(s32 width, s32 height, bool depth, bool floatColour, bool extraTarget);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Draws into this target: viewport and scissor cover it. Draw buffers are left alone.
    void Bind() const;
    // Draws into the window again (draw and read), with viewport and scissor over the
    // window's configured size.
    static void Unbind();
    // Binds and clears colour and depth (also without a depth texture) to the clear
    // colour; the target stays bound.
    void Clear() const;

    s32 GetWidth() const { return mWidth; }
    s32 GetHeight() const { return mHeight; }
    u32 GetColorTexture() const { return mColorTexture; }
    // 0 when absent.
    u32 GetExtraTexture() const { return mExtraTexture; }
    u32 GetDepthTexture() const { return mDepthTexture; }
    u32 GetFrameBufferObject() const { return mFrameBuffer; }
    bool HasDepth() const { return mHasDepth; }

    // Red, green, blue, alpha bytes; (0, 0, 0, 255) unless the owner sets another.
    u8 mClearColor[4];

private:
    s32 mWidth;
    s32 mHeight;
    u32 mColorTexture;
    u32 mExtraTexture;
    u32 mDepthTexture;
    u32 mFrameBuffer;
    bool mHasDepth;
};
} // namespace nox
