// GameplayState's heads-up rewind clock: a face and two hands at the screen centre that
// fade in while time is rewound, turn with the rewind's speed (the face pulsing with it)
// and redden when the history runs out in the direction the player pushes; while time
// runs the clock fades away and its hands keep turning slowly.
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/System.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/GameplayState.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"

#include <algorithm>

#include <cmath>

namespace
{
// The face's size at rest, in interface pixels.
constexpr float kClockFaceScale = 64.0f;
// How fast the face settles back to its rest size, in pixels a second.
constexpr float kClockSettleRate = 10.0f;
// The time both timers take to go from one end to the other.
constexpr float kClockFadeTime = 0.25f;

float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

bool IsKeyHeld(int key)
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && input->IsKeyPressed(key);
}

// A timer's share of its whole course as a colour byte. The timers move in whole steps,
// so with another step than 1/60 s they may pass their ends by a fraction of one: the
// byte is kept in range instead of wrapping.
u8 TimerByte(float timer, float scale)
{
    const int value = static_cast<int>(timer * scale * 255.0f);
    return static_cast<u8>(std::clamp(value, 0, 255));
}

nox::GraphicsComponent* GraphicsOf(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() ? handle->mGraphicsComponent : nullptr;
}

void TurnHand(const nox::GameObjectHandle& hand, float degrees)
{
    if (hand.IsValid())
        hand->SetRotation(glm::vec3(0.0f, 0.0f, 1.0f), degrees);
}
} // namespace

void GameplayState::UpdateClock()
{
    // While the death text shows, the clock keeps whatever it showed.
    if (mDeathText.IsValid())
        return;
    const float t = StepSeconds();
    const nox::GameObjectHandle* const parts[] = {&mClockFace, &mClockLongHand, &mClockShortHand};
    const auto setAlpha = [&parts](u8 alpha)
    {
        for (const nox::GameObjectHandle* part : parts)
            if (nox::GraphicsComponent* graphics = GraphicsOf(*part))
            {
                nox::Color color = graphics->GetColor();
                color.a = alpha;
                graphics->SetColor(color);
            }
    };
    const nox::GraphicsComponent* face = GraphicsOf(mClockFace);

    if (mRewind->IsRewinding() && mClockFace.IsValid() && mClockLongHand.IsValid() && mClockShortHand.IsValid())
    {
        SetCrosshairVisible(false);
        if (face && face->GetColor().a < 255)
        {
            if (mClockAlphaTimer < kClockFadeTime)
                mClockAlphaTimer += t;
            setAlpha(TimerByte(mClockAlphaTimer, 4.0f));
        }

        const bool back = IsKeyHeld(NOX_KEY_Q);
        const bool forward = IsKeyHeld(NOX_KEY_E);
        const float speed = mRewind->GetAppliedSpeed();
        // Pushing against either end of the history reddens the clock and stops its hands;
        // otherwise the hands turn and the face pulses with the speed.
        const auto push = [this, speed](bool atEnd)
        {
            if (atEnd)
            {
                ResetClockPulse();
                TintClockToRed();
                return;
            }
            mClockAngle -= speed * 2.0f;
            PulseClock(10.0f, speed * 2.0f);
            TintClockToWhite();
        };
        if (back && forward && mClockTintTimer < kClockFadeTime)
            TintClockToWhite();
        else if (back)
            push(mRewind->IsAtOldest());
        else if (!forward)
        {
            ResetClockPulse();
            TintClockToWhite();
        }
        else
            push(mRewind->IsAtNewest());

        TurnHand(mClockLongHand, mClockAngle);
        TurnHand(mClockShortHand, mClockAngle * 0.4f);
        return;
    }

    ResetClockPulse();
    mClockAngle -= 1.0f;
    TurnHand(mClockLongHand, mClockAngle);
    TurnHand(mClockShortHand, mClockAngle * 0.4f);
    if (!mExitFade.IsValid())
        SetCrosshairVisible(true);
    // A fully shown clock drops to about half and fades out over the next quarter second.
    if (face && face->GetColor().a != 0)
    {
        mClockAlphaTimer = std::clamp(mClockAlphaTimer - t, 0.0f, 2.0f * kClockFadeTime);
        setAlpha(TimerByte(mClockAlphaTimer, 2.0f));
    }
}

void GameplayState::PulseClock(float amplitude, float rate)
{
    mClockPulseTime += StepSeconds();
    if (!mClockFace.IsValid())
        return;
    const float size = std::sin(mClockPulseTime * rate) * amplitude + kClockFaceScale;
    mClockFace->SetScale(glm::vec3(size, size, 1.0f));
}

void GameplayState::ResetClockPulse()
{
    mClockPulseTime = 0.0f;
    if (!mClockFace.IsValid())
        return;
    // Back to the rest size at a fixed rate; the last step lands on it exactly, so the face
    // does not tremble about it.
    const float step = StepSeconds() * kClockSettleRate;
    float size = mClockFace->mScale.x;
    if (std::fabs(size - kClockFaceScale) <= step)
        size = kClockFaceScale;
    else
        size += size > kClockFaceScale ? -step : step;
    mClockFace->SetScale(glm::vec3(size, size, 1.0f));
}

void GameplayState::TintClockToWhite()
{
    if (mClockTintTimer < kClockFadeTime)
        mClockTintTimer += StepSeconds();
    TintClock(255);
}

void GameplayState::TintClockToRed()
{
    if (mClockTintTimer > 0.0f)
        mClockTintTimer -= StepSeconds();
    TintClock(0);
}

void GameplayState::TintClock(u8 settledGreen)
{
    // A face whose green already stands at the end the tint heads for is left alone.
    const nox::GraphicsComponent* face = GraphicsOf(mClockFace);
    if (!face || face->GetColor().g == settledGreen)
        return;
    const u8 value = TimerByte(mClockTintTimer, 4.0f);
    for (const nox::GameObjectHandle* part : {&mClockFace, &mClockLongHand, &mClockShortHand})
        if (nox::GraphicsComponent* graphics = GraphicsOf(*part))
        {
            nox::Color color = graphics->GetColor();
            color.r = 255;
            color.g = color.b = value;
            graphics->SetColor(color);
        }
}
