/*
 * Runs the window's picture through a chain of full-screen shader passes and leaves the result in
 * the window. UpdateEffects first moves distortion, tint and saturation on by one frame, and these
 * values decide whether the distortion and desaturation passes run; bloom and anti-aliasing are
 * tried in every frame with a context. Between passes mFrameA holds the current picture and
 * mFrameB is the spare target. Render puts the shader, projection and depth state back at the end,
 * but leaves the blend mode normal.
 */
#include "game/postpro/GamePostPro.h"

#include "core/FrameRateController.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Shader.h"
#include "graphics/ShaderManager.h"
#include "nox/Config.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The slowest and fastest rewind speeds are 1 and 6 steps an update.
constexpr float kFullSpeed = 6.0f;

// May be null. Render checks this once; Begin and Draw use the result unchecked and so must only
// run after that check.
nox::GraphicsManager* Renderer()
{
    return nox::System::Instance()->mGraphicsManager;
}

// Drops the fraction. The value must lie within 0 to 255, as converting a float outside the range
// of u8 is undefined; UpdateEffects meets this while the speed stays within -6 to 6.
u8 Byte(float value)
{
    return static_cast<u8>(value);
}
} // namespace

GamePostPro::GamePostPro()
    : mFrameA(nullptr), mFrameB(nullptr), mSmallA(nullptr), mSmallB(nullptr), mDistortion(0.0f),
      mDistortionGain(0.66f), mDistortionMax(60.0f), mSaturation(1.0f), mSaturationStep(0.03f),
      mSaturationMin(0.1f), mDebugView(false)
{
    mTint = nox::ColorFromRGBA(0x000000FFu);
    const nox::Window* window = nox::System::Instance()->mWindow;
    // At least 1 x 1, so a missing window or an empty display mode still gives buffers with a
    // valid size.
    const s32 width = std::max(window ? window->mModeWidth : 1, 1);
    const s32 height = std::max(window ? window->mModeHeight : 1, 1);
    mFrameA = new nox::FrameBuffer(width, height, false, false, false);
    mFrameB = new nox::FrameBuffer(width, height, false, false, false);
    mSmallA = new nox::FrameBuffer(kSmallSize, kSmallSize, false, false, false);
    mSmallB = new nox::FrameBuffer(kSmallSize, kSmallSize, false, false, false);
}

GamePostPro::~GamePostPro()
{
    delete mFrameA;
    delete mFrameB;
    delete mSmallA;
    delete mSmallB;
}

void GamePostPro::UpdateEffects(float speed, bool rewinding)
{
    // Starting afresh each frame keeps red from a backward step out of a later forward one. At
    // speed 0 this value stands while the distortion fades out.
    mTint = nox::ColorFromRGBA(0x000000FFu);
    if (speed != 0.0f)
    {
        // At speed -6 the distortion grows by 6 x 0.66 = 3.96 a frame and reaches the limit of 60
        // in the 16th frame.
        mDistortion = std::min(mDistortion + std::fabs(speed) * mDistortionGain, mDistortionMax);
        // Share of full speed: -3 gives 0.5, hence red and alpha of 127 (127.5 cut down).
        const float k = std::fabs(speed / kFullSpeed);
        if (speed < 0.0f)
        {
            mTint.r = Byte(255.0f * k);
            mTint.a = Byte(255.0f * k);
        }
        else
        {
            mTint.b = Byte(160.0f * k);
            mTint.a = Byte(255.0f * k);
        }
        // Playback restores the colour even while `rewinding` is true, because this branch returns
        // before that flag is looked at.
        mSaturation = std::min(mSaturation + mSaturationStep, 1.0f);
        return;
    }
    mDistortion *= kDistortionDecay;
    // Multiplying alone would leave a tiny remainder for a long time, and Render runs the
    // distortion pass for any value above 0. From 60 the cut-off comes after about 105 frames.
    if (mDistortion < 0.01f)
        mDistortion = 0.0f;
    if (rewinding)
        mSaturation = std::max(mSaturation - mSaturationStep, mSaturationMin);
    else
        mSaturation = std::min(mSaturation + mSaturationStep, 1.0f);
}

nox::Shader* GamePostPro::Begin(const char* program)
{
    nox::System* system = nox::System::Instance();
    nox::Shader* shader = system->mShaderManager ? system->mShaderManager->LoadResource(program, false) : nullptr;
    if (!shader || !shader->IsLinked())
        return nullptr;
    // Only the pointer is kept, so the name must outlive the list; the callers pass string
    // literals.
    mLastPasses.push_back(program);
    Renderer()->UseShader(shader);
    return shader;
}

void GamePostPro::Draw()
{
    Renderer()->DrawFullScreenQuad();
}

void GamePostPro::SwapPictures()
{
    std::swap(mFrameA, mFrameB);
}

void GamePostPro::Render(float speed, bool rewinding)
{
    mLastPasses.clear();
    nox::GraphicsManager* graphics = Renderer();
    if (!graphics || !graphics->HasContext())
    {
        UpdateEffects(speed, rewinding);
        return;
    }
    nox::System* system = nox::System::Instance();
    nox::Shader* const foundShader = graphics->GetCurrentShader();
    graphics->UseShader(nullptr);
    ActivateFirstTextureUnit();
    graphics->SetBlendMode(NOX_BM_NORMAL);
#if NOX_EDITOR
    if (system->mFrameRateController)
        system->mFrameRateController->StartTimer("PostPro");
#endif
    UpdateEffects(speed, rewinding);

    // Full-screen passes draw the screen quad as it is.
    const glm::mat4 foundProjection = graphics->mProjMatrix;
    graphics->mProjMatrix = glm::mat4(1.0f);
    const DepthState foundDepth = GetDepthState();
    SetDepthState(DepthState{false, false});

    CopyWindowTo(*mFrameA);

    if (mDistortion > 0.0f)
    {
        // No separate Bind follows, so the pass counts on Clear leaving mFrameB as the draw
        // target.
        mFrameB->Clear();
        if (nox::Shader* shader = Begin("GlobalDistort.xml"))
        {
            shader->BindTexture(mFrameA->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
            if (const nox::GBuffer* gbuffer = graphics->GetGBuffer())
                shader->BindTexture(gbuffer->GetTarget(4), nox::NOX_SHADER_MAPTYPE_DEPTH);
            const float clock = system->mFrameRateController ? system->mFrameRateController->mLevelClock : 0.0f;
            shader->SetFloat(nox::NOX_SU_TIME, clock * 3.0f);
            shader->SetFloat(nox::NOX_SU_AMPLITUDE, mDistortion);
            shader->SetVec4(nox::NOX_SU_COLORSHIFT, glm::vec4(mTint.r, mTint.g, mTint.b, mTint.a) / 255.0f);
            Draw();
            // Swapped only when the pass has drawn. If the shader is unavailable, mFrameA still
            // holds the whole picture and the chain goes on without the effect.
            SwapPictures();
        }
    }
    if (mSaturation < 1.0f)
    {
        mFrameB->Clear();
        if (nox::Shader* shader = Begin("Desaturation.xml"))
        {
            shader->BindTexture(mFrameA->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
            shader->SetFloat(nox::NOX_SU_SATURATION, mSaturation);
            Draw();
            SwapPictures();
        }
    }
    // The bloom needs the picture twice: mFrameA is sampled for the bright parts while mFrameB
    // receives the sum.
    Copy(*mFrameA, *mFrameB);

    // Bloom: the bright parts, blurred small, added onto the copy of the picture.
    mSmallB->Clear();
    if (nox::Shader* shader = Begin("Threshold.xml"))
    {
        shader->BindTexture(mFrameA->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
        Draw();
    }
    // The small buffers take turns as source and target, since a texture must not be sampled while
    // it is being drawn into.
    mSmallA->Clear();
    if (nox::Shader* shader = Begin("BlurHorizontal.xml"))
    {
        shader->BindTexture(mSmallB->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
        // Width of one texel in texture coordinates, 1/256 here; the vertical pass uses the height
        // in the same way.
        shader->SetFloat(nox::NOX_SU_MAPSIZE, 1.0f / static_cast<float>(mSmallB->GetWidth()));
        Draw();
    }
    mSmallB->Clear();
    if (nox::Shader* shader = Begin("BlurVertical.xml"))
    {
        shader->BindTexture(mSmallA->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
        shader->SetFloat(nox::NOX_SU_MAPSIZE, 1.0f / static_cast<float>(mSmallA->GetHeight()));
        Draw();
    }
    // Bound without Clear, because the additive pass needs the copied picture underneath.
    mFrameB->Bind();
    graphics->SetBlendMode(NOX_BM_ADD);
    if (nox::Shader* shader = Begin("SimpleAttribs.xml"))
    {
        shader->BindTexture(mSmallB->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
        Draw();
    }
    // Unconditional, unlike the swaps above: mFrameB holds at least the plain copy even if the
    // additive pass was skipped.
    SwapPictures();

    // Anti-aliasing: along x into the spare buffer, then along y into the window.
    mFrameB->Clear();
    // The window still shows the unprocessed scene, so additive blending in the last pass would
    // sum both pictures.
    graphics->SetBlendMode(NOX_BM_NORMAL);
    if (nox::Shader* shader = Begin("AntiAliasHorizontal.xml"))
    {
        shader->BindTexture(mFrameA->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
        shader->SetFloat(nox::NOX_SU_MAPSIZE, 1.0f / static_cast<float>(mFrameA->GetWidth()));
        Draw();
    }
    nox::FrameBuffer::Unbind();
    if (nox::Shader* shader = Begin("AntiAliasVertical.xml"))
    {
        shader->BindTexture(mFrameB->GetColorTexture(), nox::NOX_SHADER_MAPTYPE_COLOR);
        shader->SetFloat(nox::NOX_SU_MAPSIZE, 1.0f / static_cast<float>(mFrameB->GetHeight()));
        Draw();
    }

    // Drawn before the state is restored, as the tiles also need the identity projection and the
    // changed depth state.
    if (mDebugView)
        DrawDebugTiles();

    SetDepthState(foundDepth);
    graphics->mProjMatrix = foundProjection;
#if NOX_EDITOR
    nox::CheckGLError();
#endif
    graphics->UseShader(foundShader);
#if NOX_EDITOR
    if (system->mFrameRateController)
        system->mFrameRateController->StopTimer("PostPro");
#endif
}

void GamePostPro::DrawDebugTiles()
{
    nox::GraphicsManager* graphics = Renderer();
    nox::Shader* shader = Begin("SimpleAttribs.xml");
    if (!shader)
        return;
    struct Tile
    {
        u32 texture;
        int x;
        int y;
    };
    const nox::GBuffer* gbuffer = graphics->GetGBuffer();
    const nox::FrameBuffer* shadow = graphics->GetShadowFrameBuffer();
    // Four G-buffer targets fill the row y = 0 at x = 0, 256, 512 and 768; the shadow map sits at
    // (0, 256). A source that does not exist gets texture 0 and its place is left out.
    const Tile tiles[] = {
        {shadow ? shadow->GetColorTexture() : 0u, 0, kSmallSize},
        {gbuffer ? gbuffer->GetTarget(0) : 0u, 0, 0},
        {gbuffer ? gbuffer->GetTarget(4) : 0u, kSmallSize, 0},
        {gbuffer ? gbuffer->GetTarget(3) : 0u, 2 * kSmallSize, 0},
        {gbuffer ? gbuffer->GetTarget(1) : 0u, 3 * kSmallSize, 0},
    };
    for (const Tile& tile : tiles)
    {
        if (tile.texture == 0)
            continue;
        DrawIntoWindow(tile.x, tile.y, kSmallSize, kSmallSize);
        shader->BindTexture(tile.texture, nox::NOX_SHADER_MAPTYPE_COLOR);
        Draw();
    }
    nox::FrameBuffer::Unbind();
}
