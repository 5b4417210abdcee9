// The timeline's keys: the markers of the shown spline, adding keys at the current time,
// picking markers on the strip, dragging them and deleting them.
#include "ai/BSplineComponent.h"
#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "game/timeline/KeyFrameComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "ui/UISpace.h"

#include <glm/vec2.hpp>

#include <vector>

namespace
{
// Drag motion in seconds per pixel, as a share of the visible length.
const float kKeyDragRate = 0.0011f;
// Ctrl with the wheel changes the visible length by these many seconds (with Shift, the
// smaller step).
const float kRangeStep = 5.0f;
const float kFineRangeStep = 1.0f;

nox::BSplineComponent* SplineOf(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() ? handle->FindComponent<nox::BSplineComponent>() : nullptr;
}

KeyFrameComponent* KeyOf(const nox::GameObjectHandle& marker)
{
    return marker.IsValid() ? marker->FindComponent<KeyFrameComponent>() : nullptr;
}

// The live marker of that kind standing for the key at exactly `time`, or null.
KeyFrameComponent* FindMarker(const nox::GameObjectGroup& markers, u32 kindBit, float time)
{
    for (const auto& entry : markers.mHandles)
    {
        if (!entry.second.IsValid() || (entry.second->GetTypeMask() & kindBit) == 0)
            continue;
        KeyFrameComponent* key = KeyOf(entry.second);
        if (key && key->mTime == time)
            return key;
    }
    return nullptr;
}
} // namespace

void LevelEditor::SetTimelineSpline(nox::GameObjectHandle spline)
{
    if (mTimelineSpline.IsValid())
        ClearKeyMarkers();
    mTimelineSpline = spline;
    if (mTimelineSpline.IsValid())
        RebuildKeyMarkers();
}

void LevelEditor::RebuildKeyMarkers()
{
    const nox::BSplineComponent* spline = SplineOf(mTimelineSpline);
    if (!spline)
        return;
    // Copies: making a marker runs code that must not see the tracks change under it.
    const std::map<float, glm::quat> rotations = spline->mRotationTrack;
    const std::map<float, float> parameters = spline->mSplineTimeTrack;
    for (const auto& key : rotations)
        AddRotationMarker(key.first, key.second);
    for (const auto& key : parameters)
        AddSplineTimeMarker(key.first, key.second);
}

void LevelEditor::ClearKeyMarkers()
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    const std::map<u32, nox::GameObjectHandle> markers = mKeyMarkers.mHandles;
    for (const auto& entry : markers)
    {
        if (!entry.second.IsValid())
            continue;
        if (objects)
            objects->DiscardObject(entry.second);
        mKeyMarkers.Remove(entry.second);
    }
    mKeyMarkers.Purge();
}

void LevelEditor::AddSplineTimeMarker(float time, float value)
{
    nox::GameObjectHandle marker;
    CreateTimelineObject(marker, "special\\EditorUIAnimationKeyFrameSplineTime.xml",
                         glm::vec3(0.0f, mSplineTimeRowY, 1.0f), glm::vec3(10.0f, 20.0f, 10.0f));
    InitKeyMarker(marker, time);
    if (KeyFrameComponent* key = KeyOf(marker))
        key->mSplineTimeValue = value;
}

void LevelEditor::AddRotationMarker(float time, const glm::quat& rotation)
{
    nox::GameObjectHandle marker;
    CreateTimelineObject(marker, "special\\EditorUIAnimationKeyFrameRot.xml", glm::vec3(0.0f, mRotationRowY, 2.0f),
                         glm::vec3(10.0f, 20.0f, 10.0f));
    InitKeyMarker(marker, time);
    if (KeyFrameComponent* key = KeyOf(marker))
        key->mRotationValue = rotation;
}

void LevelEditor::InitKeyMarker(const nox::GameObjectHandle& marker, float time)
{
    if (!marker.IsValid())
        return;
    mKeyMarkers.Add(marker);
    if (KeyFrameComponent* key = KeyOf(marker))
        key->Setup(&mTimelineLink, time, mTimelineSpline);
}

void LevelEditor::AddSplineTimeKey()
{
    nox::BSplineComponent* spline = SplineOf(mTimelineSpline);
    if (!spline)
        return;
    mUndoStack.Push();
    const float value = spline->mSplineTime;
    const float time = GetTimelineTime();
    if (time >= 0.0f)
        spline->AddSplineTimeKeyFrame(time, value);
    // A key that replaced one at the same time keeps that key's marker, which takes the
    // new value; a second marker would carry the old one back on its first drag.
    if (KeyFrameComponent* existing = FindMarker(mKeyMarkers, GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME, time))
        existing->mSplineTimeValue = value;
    else
        AddSplineTimeMarker(time, value);
}

void LevelEditor::AddRotationKey()
{
    if (!mTimelineSpline.IsValid() || (mTimelineSpline->GetTypeMask() & NOX_GOT_CAMERA_SPLINE) == 0)
        return;
    nox::BSplineComponent* spline = SplineOf(mTimelineSpline);
    const nox::GameObjectHandle camera = GetCameraMarker();
    if (!spline || !camera.IsValid())
        return;
    mUndoStack.Push();
    const float time = GetTimelineTime();
    const glm::quat rotation = camera->mOrientation;
    spline->AddRotationKeyFrame(time, rotation);
    if (KeyFrameComponent* existing = FindMarker(mKeyMarkers, GAME_GOT_EDITOR_KEY_FRAME_ROTATION, time))
        existing->mRotationValue = rotation;
    else
        AddRotationMarker(time, rotation);
}

void LevelEditor::ShiftSelectedKeys(float offset)
{
    if (offset == 0.0f)
        return;
    mUndoStack.Push();
    mSelectedKeyMarkers.Purge();
    std::vector<KeyFrameComponent*> keys;
    for (const auto& entry : mSelectedKeyMarkers.mHandles)
        if (KeyFrameComponent* key = KeyOf(entry.second))
            keys.push_back(key);
    // Every moved key leaves its track before any goes in at its new time: moved one by
    // one, a key landing on the old time of a key still to move would be overwritten and
    // then removed with it.
    for (KeyFrameComponent* key : keys)
        key->RemoveKey();
    for (KeyFrameComponent* key : keys)
        key->InsertKeyAt(key->mTime + offset);
}

void LevelEditor::ClickKeyMarkers()
{
    const nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
    glm::vec2 point(0.0f);
    if (!physics || !nox::CursorInUISpace(point))
        return;
    // Markers outside the visible part are hidden where they last stood: not clickable.
    nox::GameObjectGroup hidden;
    for (const auto& entry : mKeyMarkers.mHandles)
    {
        const nox::GameObjectHandle& marker = entry.second;
        if (marker.IsValid() && marker->mGraphicsComponent && !marker->mGraphicsComponent->GetVisible())
            hidden.Add(marker);
    }
    const nox::Ray ray(glm::vec3(point, -100.0f), glm::vec3(point, 100.0f), 200.0f, 1.0f);
    float t = 0.0f;
    glm::vec3 where(0.0f);
    const nox::GameObjectHandle hit =
        physics->RayCastNearest(ray, mKeyMarkers, t, where, nullptr, nox::GameObjectHandle(), &hidden);
    if (!hit.IsValid())
    {
        if (!mLockSelection)
            mSelectedKeyMarkers.Clear();
        return;
    }
    const bool shift = KeyPressed(kKeyShift);
    const bool selected = mSelectedKeyMarkers.Find(hit.GetID()).IsValid();
    if (!shift && !mLockSelection && !selected)
        mSelectedKeyMarkers.Clear();
    mSelectedKeyMarkers.Purge();
    if (shift || mSelectedKeyMarkers.Size() == 0)
    {
        if (selected)
            mSelectedKeyMarkers.Remove(hit);
        else
            mSelectedKeyMarkers.Add(hit);
    }
    if (mSelectedKeyMarkers.Size() > 0)
    {
        mKeyDragOffset = 0.0f;
        mDraggingKeys = true;
        HideMouseCursor(true);
    }
}

void LevelEditor::StepKeyDrag()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    if (!input || !mDraggingKeys)
        return;
    if (input->IsMouseReleased(NOX_INPUT_MOUSE_1))
    {
        ShiftSelectedKeys(mKeyDragOffset);
        mDraggingKeys = false;
        return;
    }
    mKeyDragOffset +=
        (input->mMousePosition.x - static_cast<float>(input->mLockX)) * kKeyDragRate * mTimelineResolution;
}

void LevelEditor::DeleteSelectedKeyMarkers()
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    mSelectedKeyMarkers.Purge();
    bool pushed = false;
    const std::map<u32, nox::GameObjectHandle> markers = mSelectedKeyMarkers.mHandles;
    for (const auto& entry : markers)
    {
        if (!entry.second.IsValid())
            continue;
        if (!pushed)
        {
            mUndoStack.Push();
            pushed = true;
        }
        if (KeyFrameComponent* key = KeyOf(entry.second))
            key->RemoveKey();
        if (objects)
            objects->DiscardObject(entry.second);
    }
}

void LevelEditor::ChangeTimelineRange(bool longer)
{
    const float step = KeyPressed(kKeyShift) ? kFineRangeStep : kRangeStep;
    SetTimelineResolution(mTimelineResolution + (longer ? step : -step));
}
