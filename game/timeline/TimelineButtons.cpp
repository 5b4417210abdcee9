/*
 * Implements the editor strip's controls: range step buttons, a slider and a bar for the visible
 * range, and a slider and a bar for the current time. They share no state with one another
 * directly; they read a fresh geometry from the timeline editor and write a new range start or
 * time back to it. A slider that is not being dragged takes its position from the editor, so it
 * follows changes made by the other controls. Init must have found the editor first, since the
 * controls do nothing to the timeline without it.
 */
#include "game/timeline/TimelineButtons.h"

#include "core/Assert.h"
#include "core/XMLHelpers.h"
#include "game/timeline/TimelineEditor.h"
#include "game/ui/MenuButton.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "ui/UISpace.h"

#include <algorithm>
#include <glm/vec2.hpp>

namespace
{
// Scrolling per pixel that the dragged time slider is beyond an end of the bar, as a
// share of the visible length.
const float kSliderScrollRate = 0.001f;
// A dragged time this close to the start snaps to it.
const float kSnapToStart = 0.1f;

// The cursor's x in UI space; false without a window or input.
bool MouseUIX(float& x)
{
    // The result goes through a local, so the caller's x stays untouched when there is no cursor
    // position.
    glm::vec2 cursor(0.0f);
    if (!nox::CursorInUISpace(cursor))
        return false;
    x = cursor.x;
    return true;
}

void SetX(nox::GameObject& object, float x)
{
    // Both cached matrices depend on the position, so they are marked stale together with the
    // move.
    object.mPosition.x = x;
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}

void SetVisible(nox::GameObject& object, bool visible)
{
    if (nox::GraphicsComponent* graphics = object.GetGraphicsComponent())
        graphics->SetVisible(visible);
}
} // namespace

void TimelineButton::OnHover(const glm::vec3&)
{
}

void TimelineButton::OnEnter(const glm::vec3&)
{
}

void TimelineButton::OnLeave(const glm::vec3&)
{
}

void TimelineButton::OnIdle()
{
}

void TimelineButton::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void TimelineButton::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*)
{
}

void TimelineButton::CopyFrom(const nox::BaseButton*)
{
}

void TimelineButton::Init()
{
    // The pointer may be null when no timeline is found, so the handlers below test it before use.
    mEditor = GetTopStateTimeline();
}

void TimelineButton::Update()
{
}

ButtonChangeEditorAnimationRange::ButtonChangeEditorAnimationRange()
    : TimelineButton(NOX_GAME_BUTTON_CHANGE_EDITOR_ANIMATION_RANGE), mIncrease(false)
{
}

void ButtonChangeEditorAnimationRange::OnHover(const glm::vec3&)
{
    if (!mEditor || !IsTriggered())
        return;
    const TimelineGeometry geometry = mEditor->GetTimelineGeometry();
    // The step is half the duration divided by the resolution, so a finer view moves less: 60 s at
    // resolution 10 gives 3 s, and at resolution 20 it gives 1.5 s.
    const float step = 0.5f * geometry.mMaxDuration / geometry.mResolution;
    mEditor->SetTimelineRangeStart(geometry.mRangeStart + (mIncrease ? step : -step));
}

void ButtonChangeEditorAnimationRange::ParseXMLElement(const std::string& name, const std::string& text,
                                                       const tinyxml2::XMLElement*)
{
    // The tag must match the one SaveXML writes, or the direction would be lost when the button is
    // loaded again.
    if (name == "Increase")
        nox::ParseXMLText(text, mIncrease);
    else
        LogUnrecognisedTag("Unrecognised tag in ButtonChangeEditorAnimationRange::ParseXMLElement: ", name);
}

void ButtonChangeEditorAnimationRange::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::WriteXMLBoolElement(element, document, "Increase", mIncrease);
}

void ButtonChangeEditorAnimationRange::CopyFrom(const nox::BaseButton* source)
{
    const auto* master = dynamic_cast<const ButtonChangeEditorAnimationRange*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mIncrease = master->mIncrease;
    // The editor pointer is copied here, whereas the two sliders clear theirs and depend on Init
    // to find it.
    mEditor = master->mEditor;
}

ButtonSliderAnimation::ButtonSliderAnimation()
    : TimelineButton(NOX_GAME_BUTTON_EDITOR_ANIMATION_SLIDER), mDragging(false)
{
}

void ButtonSliderAnimation::OnHover(const glm::vec3&)
{
    // A drag has to begin with a press over the slider, but Update carries it on, so the cursor
    // may leave the slider while dragging.
    if (IsTriggered())
        mDragging = true;
}

void ButtonSliderAnimation::ParseXMLElement(const std::string& name, const std::string&, const tinyxml2::XMLElement*)
{
    LogUnrecognisedTag("Unrecognised tag in ButtonSliderAnimation::ParseXMLElement: ", name);
}

void ButtonSliderAnimation::CopyFrom(const nox::BaseButton*)
{
    mDragging = false;
    mEditor = nullptr;
}

void ButtonSliderAnimation::Update()
{
    // The release is checked before the early returns, so a drag ends even when there is no editor
    // or no cursor position.
    if (IsReleased())
        mDragging = false;
    nox::GameObject* slider = mOwner.operator->();
    if (!mEditor || !slider)
        return;
    const TimelineGeometry geometry = mEditor->GetTimelineGeometry();
    if (!mDragging)
    {
        // Outside a drag the slider mirrors the range start, whichever control changed it.
        SetX(*slider, geometry.SliderX());
        return;
    }
    float x = 0.0f;
    if (!MouseUIX(x))
        return;
    // Within half its own width of either end, the slider rests at that end.
    const float halfScale = slider->mScale.x * 0.5f;
    // The slider's centre can travel from half its width inside the left end to half its width
    // inside the right end. With ends at 100 and 500, a half width of 20 and a scale of 40, low is
    // 120 and high is 480. An x of 465 is above 460 and goes to 480, 135 is below 140 and goes to
    // 120, and 300 stays.
    const float low = geometry.mLeftX + geometry.mSliderHalfWidth;
    const float high = geometry.mRightX - geometry.mSliderHalfWidth;
    if (x > high - halfScale)
        x = high;
    else if (x < low + halfScale)
        x = low;
    SetX(*slider, x);
    mEditor->SetTimelineRangeStart(geometry.RangeStartAtSliderX(x));
}

ButtonScrollBarAnimation::ButtonScrollBarAnimation() : TimelineButton(NOX_GAME_BUTTON_EDITOR_SCROLL_BAR)
{
}

void ButtonScrollBarAnimation::OnHover(const glm::vec3&)
{
    float x = 0.0f;
    if (!mEditor || !IsTriggered() || !MouseUIX(x))
        return;
    const TimelineGeometry geometry = mEditor->GetTimelineGeometry();
    const float low = geometry.mLeftX + geometry.mSliderHalfWidth;
    const float high = geometry.mRightX - geometry.mSliderHalfWidth;
    // std::clamp needs its lower bound not to exceed the upper one, and on a bar narrower than the
    // slider low passes high. Ends at 100 and 130 with a half width of 20 give 120 and 110, which
    // are swapped to 110 and 120.
    x = std::clamp(x, std::min(low, high), std::max(low, high));
    // The slider is not moved here; its own Update takes up the new range start.
    mEditor->SetTimelineRangeStart(geometry.RangeStartAtSliderX(x));
}

ButtonSliderTimeLine::ButtonSliderTimeLine()
    : TimelineButton(NOX_GAME_BUTTON_EDITOR_ANIMATION_TIME_LINE_SLIDER), mDragging(false)
{
}

void ButtonSliderTimeLine::OnHover(const glm::vec3&)
{
    if (IsTriggered())
        mDragging = true;
}

void ButtonSliderTimeLine::ParseXMLElement(const std::string& name, const std::string&, const tinyxml2::XMLElement*)
{
    LogUnrecognisedTag("Unrecognised tag in ButtonSliderTimeLine::ParseXMLElement: ", name);
}

void ButtonSliderTimeLine::CopyFrom(const nox::BaseButton*)
{
    mDragging = false;
    mEditor = nullptr;
}

void ButtonSliderTimeLine::Init()
{
    // The base Init finds the editor, so it must come before the slider is placed at the left end
    // of the bar.
    TimelineButton::Init();
    if (mEditor && mOwner.IsValid())
        SetX(*mOwner.operator->(), mEditor->GetTimelineGeometry().mLeftX);
}

void ButtonSliderTimeLine::Update()
{
    if (IsReleased())
        mDragging = false;
    nox::GameObject* slider = mOwner.operator->();
    if (!mEditor || !slider)
        return;
    if (!mDragging)
    {
        const float time = mEditor->GetTimelineTime();
        const TimelineGeometry geometry = mEditor->GetTimelineGeometry();
        // A time outside the visible part hides the slider and leaves its x alone; it is placed
        // again once the time comes back into view.
        const bool visible = geometry.IsVisible(time);
        SetVisible(*slider, visible);
        if (visible)
            SetX(*slider, geometry.TimeToX(time));
        return;
    }
    float x = 0.0f;
    if (!MouseUIX(x))
        return;
    // This geometry describes the strip before any scrolling in this step. At resolution 10, a
    // cursor 100 pixels past the right end moves the range start on by 1 s, and one past the left
    // end moves it back by the same rule, as the difference is negative. This repeats in each step
    // while the cursor stays outside.
    const TimelineGeometry before = mEditor->GetTimelineGeometry();
    const float scroll = before.mResolution * kSliderScrollRate;
    if (x > before.mRightX)
    {
        mEditor->SetTimelineRangeStart(before.mRangeStart + (x - before.mRightX) * scroll);
        x = before.mRightX;
    }
    else if (x < before.mLeftX)
    {
        mEditor->SetTimelineRangeStart(before.mRangeStart + (x - before.mLeftX) * scroll);
        x = before.mLeftX;
    }
    SetX(*slider, x);
    // The time must come from a newly read geometry. With the slider pinned at an end, x no longer
    // changes, and it is the moved range start that carries the time onward.
    const float time = mEditor->GetTimelineGeometry().XToTime(x);
    // A dragged time of 0.08 becomes exactly 0, as does a negative one, while 0.2 is kept.
    mEditor->SetTimelineTime(time <= kSnapToStart ? 0.0f : time);
}

ButtonScrollBarTimeLine::ButtonScrollBarTimeLine() : TimelineButton(NOX_GAME_BUTTON_EDITOR_TIME_LINE_BAR)
{
}

void ButtonScrollBarTimeLine::OnHover(const glm::vec3&)
{
    float x = 0.0f;
    if (!mEditor || !IsTriggered() || !MouseUIX(x))
        return;
    const TimelineGeometry geometry = mEditor->GetTimelineGeometry();
    // The bounds are ordered first because std::clamp requires it. A click sets the time at that x
    // within the present view, without scrolling and without the snap to the start that the slider
    // has.
    x = std::clamp(x, std::min(geometry.mLeftX, geometry.mRightX), std::max(geometry.mLeftX, geometry.mRightX));
    mEditor->SetTimelineTime(geometry.XToTime(x));
}
