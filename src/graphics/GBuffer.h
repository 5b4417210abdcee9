// The deferred renderer's geometry buffer: a depth texture and five colour targets that
// the geometry pass writes in one go (multiple draw buffers) and the lighting, fog,
// ambient-occlusion and outline passes read back.
//
//   target 0  RGBA8    base image, copied to the window after the geometry pass
//   target 1  RGBA8    colour for the lights (uColorMap, unit 0)
//   target 2  RGBA32F  position data for the lights and fog (uDepthMap, unit 8)
//   target 3  RGBA32F  normals for the lights and ambient occlusion (uNormalMap, unit 3)
//   target 4  R32F     linear depth, cleared to 1 (uDepthMap of every program that
//                      declares it; uShadowMap, unit 9, of some passes)
//
// Owned by the renderer, which re-creates it at the new size when the window size
// changes. Needs the renderer's context.
#pragma once

#include "platform/Types.h"

namespace nox
{
class GBuffer
{
public:
    static constexpr int kTargetCount = 5;

    // Makes the textures and the frame-buffer object and logs the completeness check as
    // FrameBuffer does; leaves the window bound.
    GBuffer(s32 width, s32 height);
    ~GBuffer();
    GBuffer(const GBuffer&) = delete;
    GBuffer& operator=(const GBuffer&) = delete;

    // Draws into all five targets: viewport and scissor cover the buffer.
    void Bind() const;
    // Draws into the window again.
    static void Unbind();
    // Depth to the clear depth, targets 0 to 3 to (0, 0, 0, 0), target 4 to red 1.0. The
    // buffer stays bound with target 4 the only draw buffer (Bind restores all five); the
    // viewport is not changed.
    void Clear() const;

    s32 GetWidth() const { return mWidth; }
    s32 GetHeight() const { return mHeight; }
    // OpenGL texture of target 0 to 4.
    u32 GetTarget(int index) const { return index >= 0 && index < kTargetCount ? mTargets[index] : 0; }
    u32 GetDepthTexture() const { return mDepthTexture; }
    u32 GetFrameBufferObject() const { return mFrameBuffer; }

private:
    s32 mWidth;
    s32 mHeight;
    u32 mTargets[kTargetCount];
    u32 mDepthTexture;
    u32 mFrameBuffer;
};
} // namespace nox
