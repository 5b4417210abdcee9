/*
 * Maps times to x positions on the timeline strip and back, and finds the level editor that owns
 * the strip. Both mappings are linear: the time bar spreads the visible length over its width, and
 * the scroll bar spreads the scrollable length over the slider's travel. The editor is reached
 * through one function pointer, null until it is installed, so callers have to expect a null
 * timeline.
 */
#include "game/timeline/TimelineEditor.h"

#include "core/NOXMath.h"
#include "core/System.h"
#include "game/states/GameplayState.h"
#include "states/GameStateManager.h"

#include <cmath>

namespace
{
TimelineEditor* (*sLookup)(GameplayState& state) = nullptr;

// The value within the two bounds; a value that is not a number takes the lower bound, so
// no time or range on the strip ever becomes one.
float ClampFinite(float value, float boundA, float boundB)
{
    if (std::isnan(value))
        return boundA < boundB ? boundA : boundB;
    return nox::Clamp(value, boundA, boundB);
}
} // namespace

float TimelineGeometry::TimeToX(float time) const
{
    // With a bar from -300 to 300, a range start of 10 and a resolution of 30, time 25 gives -300
    // + 15 * 600 / 30 = 0. Times outside the visible part land beyond the bar's ends.
    return mLeftX + (time - mRangeStart) * (mRightX - mLeftX) / mResolution;
}

float TimelineGeometry::XToTime(float x) const
{
    const float width = mRightX - mLeftX;
    if (width == 0.0f)
        return mRangeStart;
    return mRangeStart + (x - mLeftX) * mResolution / width;
}

bool TimelineGeometry::IsVisible(float time) const
{
    return mRangeStart - 0.001f <= time && time <= mRangeStart + mResolution + 0.001f;
}

float TimelineGeometry::SliderX() const
{
    // The slider's centre stays half its width inside each end of the bar.
    const float low = mLeftX + mSliderHalfWidth;
    const float travel = (mRightX - mSliderHalfWidth) - low;
    const float scrollable = mMaxDuration - mResolution;
    // Nothing to scroll: the slider rests at the left end.
    if (scrollable == 0.0f)
        return low;
    return low + mRangeStart * travel / scrollable;
}

float TimelineGeometry::RangeStartAtSliderX(float x) const
{
    const float low = mLeftX + mSliderHalfWidth;
    const float travel = (mRightX - mSliderHalfWidth) - low;
    // A bar exactly as wide as the slider leaves no travel to divide by.
    if (travel == 0.0f)
        return ClampRangeStart(0.0f);
    return ClampRangeStart((mMaxDuration - mResolution) * (x - low) / travel);
}

float TimelineGeometry::ClampRangeStart(float start) const
{
    return ClampFinite(start, 0.0f, mMaxDuration - mResolution);
}

float TimelineGeometry::ClampTime(float time) const
{
    return ClampFinite(time, 0.0f, mMaxDuration);
}

TimelineEditor* GetTopStateTimeline()
{
    if (!sLookup)
        return nullptr;
    const nox::GameStateManager* states = nox::System::Instance()->mStateManager;
    // dynamic_cast passes null through, so a missing manager and a top state of another type end
    // alike.
    auto* gameplay = dynamic_cast<GameplayState*>(states ? states->GetCurrentState() : nullptr);
    return gameplay ? sLookup(*gameplay) : nullptr;
}

void SetTimelineLookup(TimelineEditor* (*lookup)(GameplayState& state))
{
    sLookup = lookup;
}
