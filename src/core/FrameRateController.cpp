/*
 * Measures real time with the platform's tick counter and feeds it, clamped and scaled, to the
 * accumulator that fixed steps are taken from. Update measures from the previous Update, while
 * StartFrame and EndFrame bracket a separate frame time. Editor builds add timers keyed by name
 * hash, which ProfileScope starts and stops with its lifetime.
 */
#include "core/FrameRateController.h"

#include "core/Assert.h"
#include "core/HashString.h"
#include "core/System.h"

#include "platform/Time.h"

namespace nox
{
namespace
{
s64 Counter()
{
    return static_cast<s64>(plat::Now());
}

s64 Frequency()
{
    return static_cast<s64>(plat::TickFrequency());
}

float Seconds(s64 from, s64 to, s64 frequency)
{
    // The difference is taken unsigned, as the counter only moves forward.
    const u64 ticks = static_cast<u64>(to) - static_cast<u64>(from);
    // Divided in double because a float cannot hold every tick count above 2^24.
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(frequency));
}
} // namespace

// mMaxDT is computed from mStep, so mStep must stay declared before it. At 60 steps per second the
// limit is 100/60, about 1.67 s.
FrameRateController::FrameRateController(float stepsPerSecond)
    : mDT(0.0f), mStepsPerSecond(stepsPerSecond), mStep(1.0f / stepsPerSecond), mAccumulator(0.0f),
      mMaxDT(mStep * kMaxStepsPerUpdate), mFrameTime(0.0f), mLevelClock(0.0f), mTimeScale(1.0f),
      mPreviousCounter(Counter()), mFrameStartCounter(0), mFrequency(Frequency())
{
}

void FrameRateController::StartFrame()
{
    mFrameStartCounter = Counter();
}

void FrameRateController::Update()
{
    mFrequency = Frequency();
    const s64 now = Counter();
    const float elapsed = Seconds(mPreviousCounter, now, mFrequency);
    // At 60 steps per second a 5 s stall counts as 1.67 s and the rest is dropped, as
    // mPreviousCounter still moves to now. Scaling follows the clamp, so a time scale of 2 can add
    // 200 steps.
    mDT = elapsed > mMaxDT ? mMaxDT : elapsed;
    mPreviousCounter = now;
    NOX_ASSERT(mDT >= 0.0f);
    mAccumulator += mTimeScale * mDT;
}

void FrameRateController::EndFrame()
{
    mFrameTime = Seconds(mFrameStartCounter, Counter(), mFrequency);
}

// The level clock and time scale keep their values.
void FrameRateController::Reset()
{
    mAccumulator = 0.0f;
    mDT = 0.0f;
    mPreviousCounter = Counter();
}

#if NOX_EDITOR
void FrameRateController::StartTimer(const char* name)
{
    mTimerStarts[HashString(name)] = Counter();
}

float FrameRateController::SecondsSinceStart(const char* name, u32& hash)
{
    const s64 now = Counter();
    hash = HashString(name);
    // A timer that was never started counts from 0, so it measures the whole counter.
    const s64 start = mTimerStarts[hash];
    return Seconds(start, now, mFrequency);
}

void FrameRateController::StopTimer(const char* name)
{
    u32 hash = 0;
    const float seconds = SecondsSinceStart(name, hash);
    mTimerValues[hash] = seconds;
}

void FrameRateController::AccumulateTimer(const char* name)
{
    u32 hash = 0;
    const float seconds = SecondsSinceStart(name, hash);
    // A missing entry starts at zero, so the first accumulation needs no set-up.
    mTimerValues[hash] += seconds;
}

// The controller is looked up once and must outlive the scope, as must the name, kept only as a
// pointer.
ProfileScope::ProfileScope(const char* name, Mode mode)
    : mController(System::Exists() ? System::Instance()->mFrameRateController : nullptr), mName(name), mMode(mode)
{
    if (mController)
        mController->StartTimer(mName);
}

ProfileScope::~ProfileScope()
{
    if (!mController)
        return;
    if (mMode == kAccumulate)
        mController->AccumulateTimer(mName);
    else
        mController->StopTimer(mName);
}
#endif
} // namespace nox
