// The rewind-tinted post-processing chain of the game's states: after the scene's main
// pass it reads the window's picture into off-screen buffers, swirls and tints it while
// time is played back or forwards (red backwards, blue forwards), takes its colour away
// while rewound time stands still, adds a bloom and smooths its edges, and writes the
// result back to the window. Each gameplay and main-menu state owns one from Load to
// Unload and renders it once per drawn frame while the PostProcessing option is on.
//
// The effect state carries over from frame to frame: the swirl grows by 0.66 a frame and
// unit of rewind speed up to 60 and decays by 8 % a frame once the speed is 0; the
// saturation falls by 0.03 a frame to 0.1 while rewound time stands still and climbs back
// by 0.03 a frame otherwise. The depth state, the projection and the bound program are
// left as they were found. Without the renderer's context only the effect state runs.
#pragma once

#include "core/NOXMath.h"
#include "graphics/PostProcessingManager.h"

#include <vector>

namespace nox
{
class FrameBuffer;
class Shader;
} // namespace nox

class GamePostPro : public nox::PostProcessingManager
{
public:
    static constexpr int kSmallSize = 256;
    static constexpr float kDistortionDecay = 0.92f;

    // Makes the two picture buffers at the display-mode size and the two 256 x 256 bloom
    // buffers.
    GamePostPro();
    ~GamePostPro() override;

    GamePostPro(const GamePostPro&) = delete;
    GamePostPro& operator=(const GamePostPro&) = delete;

    // One drawn frame. `rewindSpeed`: the rewind's applied speed (negative backwards,
    // positive forwards, 0 when time stands still or runs); `rewinding`: the rewind holds
    // the world.
    void Render(float rewindSpeed, bool rewinding);
    // The effect state's step of one frame (Render's first part).
    void UpdateEffects(float rewindSpeed, bool rewinding);
    // The debug view: the shadow map and four G-buffer targets as tiles over the picture
    // (a debug key of the editor-enabled build).
    void ToggleDebugView() { mDebugView = !mDebugView; }
    bool IsDebugViewShown() const { return mDebugView; }

    float GetDistortion() const { return mDistortion; }
    float GetSaturation() const { return mSaturation; }
    // The tint of the last frame: red, green, blue, alpha bytes.
    const nox::Color& GetTint() const { return mTint; }
    // The programs the last frame ran, in order.
    const std::vector<const char*>& GetLastPasses() const { return mLastPasses; }

private:
    // Makes `program` current for a pass (and notes it); null, for no pass, when it does
    // not load or link.
    nox::Shader* Begin(const char* program);
    // The full-screen quad into what is bound.
    void Draw();
    void SwapPictures();
    void DrawDebugTiles();

    // Picture buffers: mFrameA holds the picture, mFrameB takes the next pass.
    nox::FrameBuffer* mFrameA;
    nox::FrameBuffer* mFrameB;
    nox::FrameBuffer* mSmallA;
    nox::FrameBuffer* mSmallB;
    float mDistortion;
    float mDistortionGain;
    float mDistortionMax;
    float mSaturation;
    float mSaturationStep;
    float mSaturationMin;
    bool mDebugView;
    nox::Color mTint;
    std::vector<const char*> mLastPasses;
};
