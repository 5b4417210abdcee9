// Turns real time into fixed logic steps of 1/60 s.
//
// The main loop calls StartFrame and Update at the start of every frame, drains the
// accumulator one step at a time while it holds more than one step, and calls EndFrame
// after drawing. Everything that simulates reads its time from here (mStep, mLevelClock,
// mTimeScale), never from the platform clock. The editor-enabled build adds named profiler
// timers; the shipping build has none.
#pragma once

#include "nox/Config.h"

#include "platform/Types.h"

#include <map>

namespace nox
{
class FrameRateController
{
public:
    // One frame adds at most this many steps of real time to the accumulator.
    static constexpr int kMaxStepsPerUpdate = 100;

    explicit FrameRateController(float stepsPerSecond);

    void StartFrame();
    // Measures the real time since the last Update (at most kMaxStepsPerUpdate steps) and
    // adds it, times the time scale, to the accumulator.
    void Update();
    void EndFrame();
    // Forgets the time accumulated so far and the time since the last Update, so that a
    // level load is not caught up in steps.
    void Reset();

#if NOX_EDITOR
    void StartTimer(const char* name);
    void StopTimer(const char* name);
    void AccumulateTimer(const char* name);
#endif

    // Seconds measured by the last Update, after the clamp; never negative.
    float mDT;
    float mStepsPerSecond;
    // The fixed step of the whole program, in seconds.
    float mStep;
    // Real time not yet consumed by steps, in seconds.
    float mAccumulator;
    float mMaxDT;
    // Seconds from StartFrame to EndFrame of the current frame.
    float mFrameTime;
    // Level time in seconds; the game states advance it by one step per update.
    float mLevelClock;
    // Factor on elapsed time; the rewind raises it for fast-forward.
    float mTimeScale;
    s64 mPreviousCounter;
    s64 mFrameStartCounter;
    s64 mFrequency;
#if NOX_EDITOR
    // Start counter and last value (seconds) of each timer, by the hash of its name.
    std::map<u32, s64> mTimerStarts;
    std::map<u32, float> mTimerValues;
#endif

private:
#if NOX_EDITOR
    float SecondsSinceStart(const char* name, u32& hash);
#endif
};

// Times the enclosing scope into a named profiler timer of the System's frame-rate
// controller: its value becomes the scope's time, or grows by it with kAccumulate. Only
// the editor-enabled build has timers; in the shipping build this is an empty object the
// compiler drops. Nothing is timed while no controller exists.
class ProfileScope
{
public:
    enum Mode
    {
        kReplace,
        kAccumulate
    };

#if NOX_EDITOR
    explicit ProfileScope(const char* name, Mode mode = kReplace);
    ~ProfileScope();

private:
    FrameRateController* mController;
    const char* mName;
    Mode mMode;
#else
    explicit ProfileScope(const char*, Mode = kReplace)
    {
    }
#endif

public:
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};
} // namespace nox
