// What the key-frame timeline's buttons and key markers know of the level editor.
//
// The timeline strip at the bottom of the editor's window is made of UI objects whose
// behaviours (TimelineButtons.h) and key markers (KeyFrameComponent.h) live in the game,
// while the time line itself (its range, current time and key selection) belongs to the
// level editor of the editor-enabled build, which lives above the game. The editor hands
// them a TimelineEditor, found through the top game state: the shipping build installs
// no look-up, so there the buttons and markers never find one and do nothing.
//
// TimelineGeometry is the strip's mapping between time and UI-space x (x to the right,
// origin at the window centre), shared by the editor and the objects of the strip.
#pragma once

#include "platform/Types.h"

class GameplayState;

struct TimelineGeometry
{
    // UI-space x of the time bar's left and right ends.
    float mLeftX = 0.0f;
    float mRightX = 0.0f;
    // Time at the left end of the visible part, and the visible length, in seconds.
    float mRangeStart = 0.0f;
    float mResolution = 30.0f;
    // Length of the whole time line in seconds.
    float mMaxDuration = 90.0f;
    // Half the width of the scroll bar's slider.
    float mSliderHalfWidth = 0.0f;

    // The bar's x of a time, and the time of a bar x (the range start when the bar has no
    // width).
    float TimeToX(float time) const;
    float XToTime(float x) const;
    // Inside the visible part, give or take a thousandth of a second.
    bool IsVisible(float time) const;
    // Where the scroll bar's slider stands for the range start, and the range start a
    // slider x stands for (clamped as ClampRangeStart does).
    float SliderX() const;
    float RangeStartAtSliderX(float x) const;
    // Within [min(0, D), max(0, D)], D = max duration - resolution.
    float ClampRangeStart(float start) const;
    // Within [min(0, M), max(0, M)], M = max duration.
    float ClampTime(float time) const;
};

// The editor's side of the strip. Only the editor implements it; it outlives every strip
// object, which it discards before it goes.
class TimelineEditor
{
public:
    virtual TimelineGeometry GetTimelineGeometry() const = 0;
    // The current time; while the shown spline plays, its cinematic time.
    virtual float GetTimelineTime() = 0;
    // Clamped to the time line; the shown spline's cinematic jumps there.
    virtual void SetTimelineTime(float time) = 0;
    // Clamped as TimelineGeometry::ClampRangeStart does.
    virtual void SetTimelineRangeStart(float start) = 0;
    // The key marker with that object ID is selected.
    virtual bool IsKeyMarkerSelected(u32 id) const = 0;
    // The selected key markers follow the mouse, by the drag offset in seconds.
    virtual bool IsDraggingKeys() const = 0;
    virtual float GetKeyDragOffset() const = 0;
    virtual void SetKeyDragOffset(float offset) = 0;

protected:
    ~TimelineEditor() = default;
};

// The timeline of the top game state's level editor; null when the top state is no
// gameplay state, when it has no editor, and always in the shipping build.
TimelineEditor* GetTopStateTimeline();
// Installed by the editor-enabled program: the timeline of a gameplay state's editor, or
// null. Null removes it.
void SetTimelineLookup(TimelineEditor* (*lookup)(GameplayState& state));
