// The level editor's side of the key-frame timeline strip: what the strip's buttons and
// key markers (game/timeline) may ask of the editor, answered from its timeline members.
// Each editor owns one; the strip's objects reach it through the top game state, and the
// editor discards them before it goes.
#pragma once

#include "game/timeline/TimelineEditor.h"

class LevelEditor;

class TimelineLink final : public TimelineEditor
{
public:
    explicit TimelineLink(LevelEditor& editor) : mEditor(editor) {}
    TimelineLink(const TimelineLink&) = delete;
    TimelineLink& operator=(const TimelineLink&) = delete;

    TimelineGeometry GetTimelineGeometry() const override;
    float GetTimelineTime() override;
    void SetTimelineTime(float time) override;
    void SetTimelineRangeStart(float start) override;
    bool IsKeyMarkerSelected(u32 id) const override;
    bool IsDraggingKeys() const override;
    float GetKeyDragOffset() const override;
    void SetKeyDragOffset(float offset) override;

private:
    LevelEditor& mEditor;
};

// Lets the strip's objects find the timeline of a gameplay state's editor; the
// editor-enabled program installs it with the editor's other operations.
void InstallTimelineLookup();
