// The selection: picking under the mouse, adding and removing objects, the mouse step of
// the editing modes and the Search bar's commands.
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "editor/gizmos/Gizmo.h"
#include "game/GameEnums.h"
#include "graphics/Camera.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace
{
// Mouse rotation in radians per pixel, and the smallest motion that rotates.
const float kRotationRate = 0.0015f;
const float kDeadZone = 0.1f;

nox::Input* TheInput()
{
    return nox::System::Instance()->mInput;
}

// True when the object has at least one of the given bits. An invalid handle gives false, so
// callers can pass a pick result without testing it first.
bool HasType(const nox::GameObjectHandle& handle, u32 bits)
{
    return handle.IsValid() && (handle->GetTypeMask() & bits) != 0;
}

// Used where the mouse step writes the camera's pitch member directly instead of going through
// SetPitch.
float ClampPitch(float pitch)
{
    return std::clamp(pitch, -nox::Camera::kPitchLimit, nox::Camera::kPitchLimit);
}
} // namespace

// Empties the selection and the shown object but leaves the gizmo and the selection centre alone.
// A caller that wants the gizmo gone deletes it itself, as Click does.
void LevelEditor::ClearSelection()
{
    mRebuildObjectInfoPending = true;
    mSelectedObject = nox::GameObjectHandle();
    mSelection.Clear();
    mSelectedArchetypeName.clear();
}

// Adds the object to the selection and makes it the shown one, so the object selected last is the
// one whose information appears. It does not clear what was selected before; callers that want a
// single object call ClearSelection first.
void LevelEditor::SelectObject(nox::GameObjectHandle handle)
{
    mRebuildObjectInfoPending = true;
    if (handle.IsValid())
    {
        mSelection.Purge();
        // An editor camera object is only ever selected alone.
        if (mSelection.Size() > 0 && HasType(handle, GAME_GOT_EDITOR_CAMERA_OBJ))
            return;
        // The check above keeps a camera object from joining others, and this one keeps others
        // from joining a camera object, so both orders are covered.
        if (HasType(mSelectedObject, GAME_GOT_EDITOR_CAMERA_OBJ))
            return;
        if (HasType(handle, NOX_GOT_CAMERA_SPLINE))
            SetTimelineSpline(handle);
        mSelection.Add(handle);
    }
    // An invalid handle gets here too: it empties the shown object and its name while the
    // selection group stays as it is.
    mSelectedObject = handle;
    mSelectedArchetypeName = handle.IsValid() ? handle->GetArchetypeName() : std::string();
    UpdateGizmo();
}

void LevelEditor::DeselectObject(nox::GameObjectHandle handle)
{
    mRebuildObjectInfoPending = true;
    mSelection.Remove(handle);
    // Another object may have been the shown one, but after a removal the first of those left is
    // shown in any case.
    ShowFirstSelected();
}

void LevelEditor::ShowFirstSelected()
{
    // The purge has to come first, because the first entry is dereferenced below without a
    // validity check.
    mSelection.Purge();
    if (mSelection.Size() > 0)
    {
        mSelectedObject = mSelection.mHandles.begin()->second;
        mSelectedArchetypeName = mSelectedObject->GetArchetypeName();
    }
    else
    {
        mSelectedObject = nox::GameObjectHandle();
        mSelectedArchetypeName.clear();
    }
    UpdateGizmo();
}

// Puts the selection centre at the mean of the selected positions: objects at (0, 0, 0) and (10,
// 0, 4) give (5, 0, 2). Invalid handles are left out of both the sum and the count.
void LevelEditor::UpdateGizmo()
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const auto& entry : mSelection.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        sum += entry.second->mPosition;
        ++count;
    }
    // With nothing to average the old centre stays, which also avoids a division by zero.
    if (count > 0)
        mSelectionCentre = sum / static_cast<float>(count);
    if (mSelectedObject.IsValid())
        RefreshGizmo(mGizmo, mSelectionCentre, mCamera, mSelectedObject, mGizmoSpace, mGizmoType);
}

void LevelEditor::SetGizmoType(int type)
{
    if (type == mGizmoType)
        return;
    // The type is stored before the selection is looked at, so a choice made with nothing selected
    // still applies when UpdateGizmo next refreshes the gizmo.
    mGizmoType = type;
    mSelection.Purge();
    if (mSelection.Size() == 0)
        return;
    Gizmo::Create(mGizmo, mGizmoType, mSelectionCentre);
    RefreshGizmo(mGizmo, mSelectionCentre, mCamera, mSelectedObject, mGizmoSpace, mGizmoType);
}

bool LevelEditor::IsMouseOverScene() const
{
    // Only the height counts: the scene lies above the remaining height of the bar layout, and the
    // timeline strip below it.
    return mMouse.y < static_cast<float>(mBarColumns.mRemainingHeight);
}

// One mouse step, in a fixed order: camera drag, left button, cursor, key drag, wheel, then the
// highlight. The highlight comes after the camera has moved, so it is worked out for the view as
// it now stands.
void LevelEditor::HandleMouse()
{
    nox::Input* input = TheInput();
    if (!input)
        return;
    // The pivot is taken once, when Ctrl goes down, and put back as the target on every orbit
    // step, so the whole orbit turns round one point.
    if (input->IsKeyTriggered(kKeyCtrl) && mCamera)
        mOrbitPivot = mCamera->mTarget;

    const bool middle = input->IsMousePressed(NOX_INPUT_MOUSE_3);
    const bool right = input->IsMousePressed(NOX_INPUT_MOUSE_2);
    if (middle)
    {
        if (mCamera && !IsCinematicActive())
        {
            HideMouseCursor(true);
            const float dx = input->mMousePosition.x - static_cast<float>(input->mLockX);
            const float dy = input->mMousePosition.y - static_cast<float>(input->mLockY);
            // Motion on either axis is enough. An offset of (0.05, 0) is ignored, while (0.05, 2)
            // rotates by both values.
            if (std::fabs(dx) >= kDeadZone || std::fabs(dy) >= kDeadZone)
            {
                mViewDirection = kViewFree;
                mSelection.Purge();
                if (KeyPressed(kKeyCtrl))
                {
                    // The orbit is updated for the new target before yaw and pitch change, and the
                    // position is worked out from them last. A motion of 100 pixels turns the
                    // camera by 0.15 radians.
                    mCamera->mTarget = mOrbitPivot;
                    mCamera->UpdateOrbit();
                    mCamera->SetYaw(mCamera->mYaw - dx * kRotationRate);
                    mCamera->mPitch = ClampPitch(mCamera->mPitch - dy * kRotationRate);
                    mCamera->UpdatePosition();
                }
                else if (KeyPressed(kKeyAlt) && mSelection.Size() > 0)
                {
                    // Alt orbits round the selection's centre. With nothing selected the branch is
                    // not taken and the drag looks around from where the camera stands.
                    mCamera->mTarget = mSelectionCentre;
                    mCamera->UpdateOrbit();
                    mCamera->SetYaw(mCamera->mYaw - dx * kRotationRate);
                    mCamera->SetPitch(mCamera->mPitch - dy * kRotationRate);
                }
                else
                {
                    // Here the camera stays in place and the target is what moves, so UpdateTarget
                    // ends this branch where the Ctrl orbit ends with UpdatePosition.
                    mCamera->SetYawKeepPosition(mCamera->mYaw - dx * kRotationRate);
                    mCamera->mPitch = ClampPitch(mCamera->mPitch - dy * kRotationRate);
                    mCamera->UpdateTarget();
                }
            }
        }
    }
    else if (right)
        PanWithMouse();

    // The step in which the button goes down is a click and the following held steps are drags, so
    // the handle is already chosen when DragGizmo first runs.
    if (input->IsMouseTriggered(NOX_INPUT_MOUSE_1))
        Click();
    else if (input->IsMousePressed(NOX_INPUT_MOUSE_1))
        DragGizmo();
    else if (mPlacingClones || mPlacingNewObjects)
    {
        // The objects follow the mouse on every unlocked axis: the gizmo has no active
        // handle while placing.
        HideMouseCursor(true);
        Gizmo::DragSelection(mGizmo, MouseWorldDelta(), MouseMotionX(), mSelection, mViewMode, mSnapPosition,
                             mSnapScale, mSnapRotation, mLockX, mLockY, mLockZ);
    }

    const bool anyHeld = input->IsMousePressed(NOX_INPUT_MOUSE_1) || middle || right;
    // The cursor comes back only when no button is held and nothing is being placed, since placing
    // keeps it hidden between clicks.
    if (!anyHeld && !input->IsMouseTriggered(NOX_INPUT_MOUSE_1) && !mPlacingClones && !mPlacingNewObjects)
        ShowMouseCursor();
    if (input->IsMouseReleased(NOX_INPUT_MOUSE_1))
    {
        // A handle pressed and let go without motion never used its pending push, so dropping it
        // here leaves no empty entry on the undo stack.
        mUndoPushPending = false;
        ShowMouseCursor();
        if (mGizmo)
            mGizmo->ReleaseHandle();
    }
    StepKeyDrag();

    HandleWheel();
    if (IsMouseOverScene())
        HighlightGizmoUnderMouse(mGizmo, mCamera, mMouse);
    CoupleCameraMarker();
}

glm::vec3 LevelEditor::MouseWorldDelta() const
{
    const nox::Input* input = TheInput();
    if (!input || !mCamera)
        return glm::vec3(0.0f);
    glm::vec3 lockPoint(0.0f);
    glm::vec3 mousePoint(0.0f);
    // The lock point and the mouse are both turned into world points, and their difference is the
    // drag. The end of each ray is not needed, hence the null.
    mCamera->ScreenToWorld(static_cast<float>(input->mLockX), static_cast<float>(input->mLockY), lockPoint, nullptr);
    mCamera->ScreenToWorld(input->mMousePosition.x, input->mMousePosition.y, mousePoint, nullptr);
    // Wider windows drag further per pixel; below 512 pixels drags do nothing.
    const int width = nox::SaveManager::Instance()->GetValue(
        "Width",
        nox::System::Instance()->mWindow ? nox::System::Instance()->mWindow->mClientWidth : nox::Window::kDefaultWidth);
    // The division is between integers, so the factor goes up in whole steps: with a unit of 512,
    // a width of 1280 gives 2 and 1920 gives 3.
    return (mousePoint - lockPoint) * static_cast<float>(width / kDragWidthUnit);
}

// The horizontal motion in plain pixels, without the world conversion or the width factor of
// MouseWorldDelta. Gizmo::DragSelection is given both.
float LevelEditor::MouseMotionX() const
{
    const nox::Input* input = TheInput();
    return input ? input->mMousePosition.x - static_cast<float>(input->mLockX) : 0.0f;
}

void LevelEditor::DragGizmo()
{
    if (!mGizmo || mGizmo->GetActiveHandle() == Gizmo::kNoHandle)
        return;
    if (!IsMouseOverScene())
        return;
    HideMouseCursor(true);
    const glm::vec3 delta = MouseWorldDelta();
    // Returning here without motion also keeps the undo push below pending until something is
    // really about to change.
    if (delta == glm::vec3(0.0f))
        return;
    // Click only asks for the push. It is made once per drag, before the first change, so the
    // stack gets the state from before the drag.
    if (mUndoPushPending)
    {
        mUndoStack.Push();
        mUndoPushPending = false;
    }
    Gizmo::DragSelection(mGizmo, delta, MouseMotionX(), mSelection, mViewMode, mSnapPosition, mSnapScale, mSnapRotation,
                         mLockX, mLockY, mLockZ);
}

void HighlightGizmoUnderMouse(Gizmo* gizmo, nox::Camera* camera, const glm::vec3& mouse)
{
    nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
    if (!gizmo || !camera || !physics)
        return;
    glm::vec3 start(0.0f);
    glm::vec3 end(0.0f);
    camera->ScreenToWorld(mouse.x, mouse.y, start, &end);
    const nox::Ray ray(start, end, glm::length(end - start), 0.0f);
    float t = 0.0f;
    glm::vec3 point(0.0f);
    // Only the gizmo's own handles are tested, so a level object standing in front of a handle
    // does not block it.
    const nox::GameObjectHandle hit = physics->RayCastNearest(ray, gizmo->GetHandleGroup(), t, point, nullptr);
    // The highlight stays on the dragged handle for the whole drag.
    if (gizmo->GetActiveHandle() != Gizmo::kNoHandle)
        return;
    // The old highlight goes first, so moving off a handle leaves none highlighted.
    gizmo->ClearHighlight();
    if (HasType(hit, GAME_GOT_GIZMO))
        gizmo->HighlightHandle(hit);
}

// Works through what a press can mean, in order: the end of a placement, a key marker on the
// strip, a gizmo handle, an object, and last the empty scene.
void LevelEditor::Click()
{
    // While objects are being placed the click only drops them where they are. It selects nothing
    // and does not touch the gizmo.
    if (mPlacingNewObjects || mPlacingClones)
    {
        mPlacingNewObjects = false;
        mPlacingClones = false;
        ShowMouseCursor();
        return;
    }
    // The press acts where it happened. Within one step the pointer can come there (the
    // highlight the last step left is stale) and move on (the pointer's place now is past it).
    const nox::Input* input = TheInput();
    const glm::vec3 at = input ? input->mPressPositions[NOX_INPUT_MOUSE_1] : mMouse;
    const bool overScene = at.y < static_cast<float>(mBarColumns.mRemainingHeight);
    if (overScene)
        HighlightGizmoUnderMouse(mGizmo, mCamera, at);
    nox::GameObjectHandle hit = mGizmo ? mGizmo->GetHighlightedHandle() : nox::GameObjectHandle();
    if (!overScene)
    {
        ClickKeyMarkers();
        return;
    }
    const bool shift = KeyPressed(kKeyShift);
    // The ray into the level is cast only when no handle is highlighted, so a handle wins over an
    // object in front of it.
    if (!hit.IsValid())
    {
        nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
        if (!physics || !mCamera)
            return;
        mCamera->ScreenToWorld(at.x, at.y, mPickRayStart, &mPickRayEnd);
        const nox::Ray ray(mPickRayStart, mPickRayEnd, glm::length(mPickRayEnd - mPickRayStart), 0.0f);
        float t = 0.0f;
        glm::vec3 point(0.0f);
        // A plain click passes through what is selected, so repeated clicks reach the
        // objects behind it.
        hit = physics->RayCastNearest(ray, mEditableObjects, t, point, nullptr, nox::GameObjectHandle(),
                                      shift ? nullptr : &mSelection);
    }
    if (HasType(hit, GAME_GOT_GIZMO))
    {
        // A press on a handle starts a drag; the selection stays as it is.
        HideMouseCursor(true);
        if (mGizmo)
            mGizmo->SelectHandle(hit);
        // The undo push waits for DragGizmo, which makes it at the first real motion.
        mUndoPushPending = true;
        return;
    }
    if (hit.IsValid())
    {
        // Interface objects are not level objects to edit.
        if (hit->FindComponentByType(NOX_CT_UI))
            return;
        // A plain click replaces the selection. If the selection is locked it is not cleared, and
        // the size check below then ends the click without a change.
        if (!shift && !mLockSelection)
            ClearSelection();
        mSelection.Purge();
        if (!shift && mSelection.Size() > 0)
            return;
        // A Shift click toggles: an object already selected is removed, any other is added.
        if (mSelection.Find(hit.GetID()).IsValid())
            DeselectObject(hit);
        else
            SelectObject(hit);
        return;
    }
    if (!mLockSelection)
    {
        DeleteGizmo(mGizmo);
        ClearSelection();
    }
}

// Steps through the objects with the searched name. A new name starts at the first match and the
// same name moves to the next, so three matches are visited as 0, 1, 2, 0.
void LevelEditor::SearchNext()
{
    if (mSearchName != mLastSearchName)
    {
        mLastSearchName = mSearchName;
        mSearchIndex = 0;
    }
    else
        ++mSearchIndex;
    const nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    const auto range = objects->mNamedObjects.equal_range(HashString(mSearchName));
    const u32 count = static_cast<u32>(std::distance(range.first, range.second));
    if (count == 0)
    {
        mSearchIndex = 0;
        return;
    }
    // Wraps round at the end and also brings the index back into range when there are fewer
    // matches than last time. The check above rules out a count of zero.
    mSearchIndex %= count;
    auto match = range.first;
    std::advance(match, mSearchIndex);
    nox::GameObject* object = match->second;
    ClearSelection();
    SelectObject(nox::GameObjectHandle(object->GetID(), object));
}

void LevelEditor::SelectAllByName()
{
    ClearSelection();
    const nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    const auto range = objects->mNamedObjects.equal_range(HashString(mSearchName));
    // SelectObject still applies its rule for editor camera objects, so not every match need end
    // up selected. The last one it accepts becomes the shown object.
    for (auto match = range.first; match != range.second; ++match)
        SelectObject(nox::GameObjectHandle(match->second->GetID(), match->second));
}
