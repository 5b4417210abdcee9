// The editor camera: wheel dolly, arrow and right-button pans, presets, focus on the
// selection and the cursor capture that goes with mouse navigation. Nothing here moves the
// camera while a cinematic plays.
#include "core/Assert.h"
#include "core/Input.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "objects/GameObject.h"

#include "platform/Dialog.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
// Focus puts the camera this far from the selection's centre.
const float kFocusDistance = 100.0f;
// Change of the orthographic scale for one wheel notch. It is subtracted, so one notch forward
// takes a scale of 1.0 to 0.985.
const float kOrthographicZoomStep = 0.015f;

const nox::Input* TheInput()
{
    return nox::System::Instance()->mInput;
}

// Speeds by Caps Lock toggled (index 2, 3) and Shift held (odd index).
float BySpeedKeys(const float (&speeds)[4])
{
    // Caps Lock adds 2 and Shift adds 1, so the index stays within 0 to 3. With both on,
    // WheelSpeed picks 75 and ArrowSpeed picks 5.
    const int index = (plat::IsCapsLockOn() ? 2 : 0) + (KeyPressed(kKeyShift) ? 1 : 0);
    return speeds[index];
}
} // namespace

bool LevelEditor::IsCinematicActive() const
{
    const nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    // The active camera is tested for null before the comparison, otherwise a manager with neither
    // an active nor a cinematic camera would count as playing one.
    return cameras && cameras->GetActiveCamera() && cameras->GetActiveCamera() == cameras->GetCinematicCamera();
}

float LevelEditor::WheelSpeed() const
{
    return BySpeedKeys({25.0f, 2.0f, 175.0f, 75.0f});
}

float LevelEditor::ArrowSpeed() const
{
    return BySpeedKeys({5.0f, 2.0f, 15.0f, 5.0f});
}

float LevelEditor::MousePanSpeed() const
{
    return BySpeedKeys({0.5f, 0.1f, 3.5f, 1.0f});
}

void LevelEditor::HideMouseCursor(bool atMouse)
{
    nox::Input* input = nox::System::Instance()->mInput;
    // Returns when the cursor is already hidden and locked, so the drags can call this on every
    // step without locking it anew each time.
    if (!input || (!input->mCursorShown && input->mCursorLocked))
        return;
    input->mCursorShown = false;
    input->LockCursor(atMouse);
}

void LevelEditor::ShowMouseCursor()
{
    nox::Input* input = nox::System::Instance()->mInput;
    if (!input || (input->mCursorShown && !input->mCursorLocked))
        return;
    input->mCursorShown = true;
    input->mCursorLocked = false;
}

void LevelEditor::StoreMouse()
{
    // The old position is saved before the new one is read. Without an input object both end up
    // equal, which reads as no motion.
    mPreviousMouse = mMouse;
    if (const nox::Input* input = TheInput())
        mMouse = input->mMousePosition;
}

void LevelEditor::Zoom(int notches)
{
    if (!mCamera || KeyPressed(kKeyAlt))
        return;
    // Moving an orthographic camera forward does not change the size of what it shows, so this
    // view mode changes the scale instead of the position.
    if (mViewMode == 1)
        mCamera->SetOrthographicScale(mCamera->mOrthographicScale -
                                      static_cast<float>(notches) * kOrthographicZoomStep);
    else
        mCamera->MoveAlongAxis(nox::Camera::NOX_CAMERA_AXIS_FORWARD, static_cast<float>(notches) * WheelSpeed());
}

void LevelEditor::HandleWheel()
{
    const nox::Input* input = TheInput();
    if (!input || IsCinematicActive())
        return;
    // The keypad keys stand in for the wheel. If both directions are given in one step, forward
    // wins, here and in the timeline branch.
    const bool forward = input->mWheel == nox::Input::kWheelForward || KeyPressed(kKeyPadPlus);
    const bool backward = input->mWheel == nox::Input::kWheelBackward || KeyPressed(kKeyPadMinus);
    // With Ctrl the wheel belongs to the key-frame timeline.
    if (KeyPressed(kKeyCtrl))
    {
        if (forward)
            ChangeTimelineRange(true);
        else if (backward)
            ChangeTimelineRange(false);
        return;
    }
    if (forward)
        Zoom(1);
    else if (backward)
        Zoom(-1);
}

void LevelEditor::PanWithArrows(const glm::vec3& direction)
{
    if (!mCamera)
        return;
    const glm::vec3 step = direction * ArrowSpeed();
    // Position and target move by the same step, which keeps the viewing direction and distance.
    // Both are written directly, so the stored orientation is marked invalid.
    mCamera->mPosition += step;
    mCamera->mTarget += step;
    mCamera->mOrientationValid = false;
}

void LevelEditor::PanWithMouse()
{
    const nox::Input* input = TheInput();
    if (!mCamera || !input || IsCinematicActive())
        return;
    HideMouseCursor(true);
    // The motion is measured from the point where the cursor was locked, not from the previous
    // mouse position.
    const float dx = input->mMousePosition.x - static_cast<float>(input->mLockX);
    const float dy = input->mMousePosition.y - static_cast<float>(input->mLockY);
    // During the cinematic preview the drag moves along the spline instead.
    if (mCinematicPreview)
    {
        ScrubSpline(dx);
        return;
    }
    const float speed = MousePanSpeed();
    // Screen y grows downwards, hence the minus: 10 pixels down at speed 0.5 moves the camera by
    // -5 along its up axis.
    mCamera->MoveAlongAxis(nox::Camera::NOX_CAMERA_AXIS_UP, -dy * speed);
    mCamera->MoveAlongAxis(nox::Camera::NOX_CAMERA_AXIS_RIGHT, dx * speed);
}

void LevelEditor::SetViewDirection(int direction)
{
    if (!mCamera || IsCinematicActive())
        return;
    mViewDirection = direction;
    // The target and the present distance are kept and only the side changes. With target (1, 2,
    // 3) and distance 10, the front view stands at (1, 2, 13).
    const float d = mCamera->mDistance;
    const glm::vec3 t = mCamera->mTarget;
    switch (direction)
    {
    case kViewFree:
        break;
    case kViewFront:
        mCamera->mPosition = glm::vec3(t.x, t.y, t.z + d);
        break;
    case kViewBack:
        mCamera->mPosition = glm::vec3(t.x, t.y, t.z - d);
        break;
    // The unit offset towards +Z keeps the view off the up axis.
    case kViewTop:
        mCamera->mPosition = glm::vec3(t.x, t.y + d, t.z + 1.0f);
        break;
    case kViewBottom:
        mCamera->mPosition = glm::vec3(t.x, t.y - d, t.z + 1.0f);
        break;
    case kViewLeft:
        mCamera->mPosition = glm::vec3(t.x - d, t.y, t.z);
        break;
    case kViewRight:
        mCamera->mPosition = glm::vec3(t.x + d, t.y, t.z);
        break;
    default:
        NOX_ASSERT(false);
        break;
    }
    // The position was written directly above, so the orbit is updated from it last.
    mCamera->UpdateOrbit();
}

void LevelEditor::FocusSelection()
{
    if (!mCamera || IsCinematicActive() || !mSelectedObject.IsValid())
        return;
    // Taken before the target is replaced, so the camera looks at the selection from the same side
    // as it looked at the old target.
    const glm::vec3 away = mCamera->mPosition - mCamera->mTarget;
    mCamera->mTarget = mSelectionCentre;
    mCamera->UpdateOrbit();
    const float length = glm::length(away);
    // A camera standing on its target has no direction to normalise, so +Z is used. Otherwise an
    // offset of (0, 30, 40) has length 50 and gives (0, 0.6, 0.8), which puts the camera at the
    // centre plus (0, 60, 80).
    const glm::vec3 direction = length > 0.0f ? away / length : glm::vec3(0.0f, 0.0f, 1.0f);
    mCamera->mPosition = mSelectionCentre + direction * kFocusDistance;
    mCamera->UpdateOrbit();
}
