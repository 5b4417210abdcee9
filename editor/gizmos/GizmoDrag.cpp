// One drag step of each gizmo kind: moving, turning and scaling the selection, with
// snapping (moves and scales with Ctrl, turns without Shift), fine steps (Shift), axis
// locks and world or local axes.
//
// After each object an edit changed, its attachment record takes its new place and its
// children follow it; a move with Z held leaves the children where they are instead.
#include "core/Input.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "editor/gizmos/Gizmo.h"
#include "objects/AttachmentComponent.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace
{
// Turns one step of mouse motion into an edit of the live objects in the group. Each Drag picks a
// speed for the view mode, reduces the motion to an amount per axis and takes a snapped or a free
// path; both end in the same function that changes the objects. Snapped paths pass through
// SnapSteps, whose accumulators carry small motions from one step to the next. Modifier keys are
// read anew at each step, so snapping can start or stop in the middle of a drag.
bool Orthographic(int viewMode)
{
    return viewMode == 1;
}

// Snapping needs a positive step; anything else moves without snapping.
bool CanSnap(float snap)
{
    // Also keeps zero out of the division in SnapSteps. A NaN compares false and so counts as no
    // snapping.
    return snap > 0.0f;
}

void FollowEdit(nox::GameObject& object, bool childrenStay)
{
    nox::AttachmentComponent* attachment = object.mAttachmentComponent;
    if (!attachment)
        return;
    // Must run after the object itself has changed and before its children are handled, since they
    // are placed relative to it.
    attachment->UpdateLocalMatrix();
    if (childrenStay)
        attachment->UpdateChildLocalMatrices();
    else
        attachment->UpdateAttachments();
}

void MarkMoved(nox::GameObject& object)
{
    // Needed where mPosition is written directly; the turning and scaling paths go through Rotate
    // and SetScale and do not call this.
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}

// Every live object of the group turns by `turn` about its own position.
void TurnEach(const glm::quat& turn, nox::GameObjectGroup& group)
{
    for (const auto& entry : group.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        nox::GameObject& object = *entry.second.operator->();
        object.Rotate(turn);
        FollowEdit(object, false);
    }
}
} // namespace

// ---- Translation ----

TranslationGizmo::TranslationGizmo(const glm::vec3& point)

    : Gizmo(nox::NOX_DEBUG_TRANSLATION_GIZMO, "special\\TranslationGizmo.xml", point)
{
}

void TranslationGizmo::Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX,
                            bool lockY, bool lockZ)
{
    float factor = Orthographic(viewMode) ? kOrthographicSpeed : kPerspectiveSpeed;
    if (KeyPressed(kKeyShift))
        factor *= 0.5f;
    // The columns are unit vectors, so multiplying by the transpose gives the motion along each
    // handle. For an object turned 90 degrees about Z, axes[0] is (0, 1, 0): a delta of (0, 2, 0)
    // gives d.x = 2, and axes[0] * 2 leads back to world Y.
    const glm::mat3 axes = DragAxes();
    // In local space the motion is measured along the handle's own axes.
    const glm::vec3 d = mSpace == 1 ? glm::transpose(axes) * delta : delta;
    const bool locked[3] = {lockX, lockY, lockZ};
    switch (mActiveHandle)
    {
    case kHandleX:
    case kHandleY:
    case kHandleZ:
        if (!locked[mActiveHandle])
            TranslateAlongAxis(mActiveHandle, axes[mActiveHandle], d[mActiveHandle], factor, snap, group);
        break;
    // Serves both the centre handle and the placing step without a handle. Going axis by axis lets
    // a lock drop one axis and leave the others moving.
    default:
        for (int axis = 0; axis < 3; ++axis)
            if (!locked[axis])
                TranslateAlongAxis(axis, axes[axis], d[axis], factor, snap, group);
        break;
    }
}

void TranslationGizmo::TranslateAlongAxis(int axisIndex, const glm::vec3& axis, float amount, float factor, float snap,
                                          nox::GameObjectGroup& group)
{
    // Without an active handle Ctrl has no effect, so the placing step moves freely.
    if (KeyPressed(kKeyCtrl) && mActiveHandle != kNoHandle && CanSnap(snap))
    {
        TranslateSnapped(axisIndex, axis, amount, factor, snap, group);
        return;
    }
    glm::vec3 step = axis * amount * factor;
    // World axes without Shift move by whole units, at least one per step.
    if (mSpace == 0 && !KeyPressed(kKeyShift) && mActiveHandle != kNoHandle && mActiveHandle != kHandleCentre)
    {
        // A step of 0.3 becomes 1 and one of -2.4 becomes -3, while no motion stays at zero. The
        // test on axis keeps the rounding to the axis being moved.
        for (int i = 0; i < 3; ++i)
            if (axis[i] != 0.0f && step[i] != 0.0f)
                step[i] = step[i] < 0.0f ? std::floor(step[i]) : std::ceil(step[i]);
    }
    MoveSelection(step, group);
}

void TranslationGizmo::TranslateSnapped(int axisIndex, const glm::vec3& axis, float amount, float factor, float snap,
                                        nox::GameObjectGroup& group)
{
    // One gathered amount per axis: the centre handle moves on three axes in one step, and
    // motion gathered along one must not snap another.
    const float steps = SnapSteps(axisIndex, amount, factor, snap);
    if (steps == 0.0f)
        return;
    // The move is relative and does not align to a grid: with a snap of 10, an object at 3 goes to
    // 13.
    MoveSelection(axis * steps * snap, group);
}

void TranslationGizmo::MoveSelection(const glm::vec3& step, nox::GameObjectGroup& group)
{
    // Read once before the loop, so the whole selection treats its children alike within a step.
    const bool childrenStay = KeyPressed(kKeyZ);
    for (const auto& entry : group.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        nox::GameObject& object = *entry.second.operator->();
        object.mPosition += step;
        MarkMoved(object);
        FollowEdit(object, childrenStay);
        // Called last, when the position and the attachment records already hold the new place.
        SyncControlPointHelper(entry.second);
    }
}

// ---- Rotation ----

RotationGizmo::RotationGizmo(const glm::vec3& point)
    : Gizmo(nox::NOX_DEBUG_ROTATION_GIZMO, "special\\RotationGizmo.xml", point)
{
}

void RotationGizmo::Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX,
                         bool lockY, bool lockZ)
{
    // Unlike translation, turning does nothing in a step without an active handle.
    if (mActiveHandle == kNoHandle)
        return;
    const float factor = Orthographic(viewMode) ? kOrthographicSpeed : kPerspectiveSpeed;
    const glm::mat3 axes = DragAxes();
    // Local space changes the axis turned about but not the measuring: the amounts come from the
    // world components of delta, without the transpose used by the other two kinds.
    switch (mActiveHandle)
    {
    case kHandleX:
        if (!lockX)
            RotateAboutAxis(axes[0], delta.z, factor, snap, group);
        break;
    case kHandleY:
        if (!lockY)
            RotateAboutAxis(axes[1], delta.z - delta.x, factor, snap, group);
        break;
    case kHandleZ:
        if (!lockZ)
            RotateAboutAxis(axes[2], -delta.x, factor, snap, group);
        break;
    default:
    {
        // Free turning from the centre: no snapping.
        const float m = Orthographic(viewMode) ? kOrthographicFreeSpeed : kPerspectiveFreeSpeed;
        // Motion across world X turns about Y, and motion along Y turns about X. In perspective a
        // delta.x of 0.001 gives 8 degrees. The axes are not used here, so mSpace makes no
        // difference.
        const glm::vec3 degrees(lockX ? 0.0f : -delta.y * m, lockY ? 0.0f : delta.x * m, lockZ ? 0.0f : delta.z * m);
        TurnEach(glm::quat(glm::radians(degrees)), group);
        break;
    }
    }
}

void RotationGizmo::RotateAboutAxis(const glm::vec3& axis, float amount, float factor, float snap,
                                    nox::GameObjectGroup& group)
{
    // Shift only switches snapping off here; the factor stays the same, so the turn is not slowed
    // down.
    if (KeyPressed(kKeyShift) || !CanSnap(snap))
        TurnSelection(axis, amount * factor, group);
    else
        RotateSnapped(axis, amount, factor, snap, group);
}

void RotationGizmo::RotateSnapped(const glm::vec3& axis, float amount, float factor, float snap,
                                  nox::GameObjectGroup& group)
{
    // Amount times factor is in degrees. With a snap of 15 and a factor of 10000, an amount of
    // 0.0008 makes 8 degrees, which rounds to one step of 15.
    const float steps = SnapSteps(mActiveHandle, amount, factor, snap);
    if (steps == 0.0f)
        return;
    TurnSelection(axis, steps * snap, group);
}

void RotationGizmo::TurnSelection(const glm::vec3& axis, float degrees, nox::GameObjectGroup& group)
{
    // A rotation quaternion holds the cosine of half the angle and the axis times its sine, so the
    // axis must have unit length, as the columns of DragAxes do. For 90 degrees, w is cos 45,
    // about 0.707.
    const float half = glm::radians(degrees) * 0.5f;
    const float s = std::sin(half);
    TurnEach(glm::quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s), group);
}

// ---- Scaling ----

ScalingGizmo::ScalingGizmo(const glm::vec3& point)
    : Gizmo(nox::NOX_DEBUG_SCALE_GIZMO, "special\\ScalingGizmo.xml", point)
{
}

void ScalingGizmo::Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX,
                        bool lockY, bool lockZ)
{
    if (mActiveHandle == kNoHandle)
        return;
    float factor = Orthographic(viewMode) ? kOrthographicSpeed : kPerspectiveSpeed;
    if (KeyPressed(kKeyShift))
        factor *= mFineFactor;
    const glm::vec3 d = mSpace == 1 ? glm::transpose(DragAxes()) * delta : delta;
    switch (mActiveHandle)
    {
    case kHandleX:
        // The mask picks a component of mScale, not a direction in the world. The X handle
        // therefore changes mScale.x in world space too; mSpace affects just how the motion is
        // measured.
        if (!lockX)
            ScaleAlongAxis(glm::vec3(1.0f, 0.0f, 0.0f), d.x, factor, snap, group);
        break;
    case kHandleY:
        if (!lockY)
            ScaleAlongAxis(glm::vec3(0.0f, 1.0f, 0.0f), d.y, factor, snap, group);
        break;
    case kHandleZ:
        if (!lockZ)
            ScaleAlongAxis(glm::vec3(0.0f, 0.0f, 1.0f), d.z, factor, snap, group);
        break;
    default:
    {
        const glm::vec3 mask(lockX ? 0.0f : 1.0f, lockY ? 0.0f : 1.0f, lockZ ? 0.0f : 1.0f);
        // One summed amount goes to the unlocked axes, so they grow equally. Motion along a locked
        // axis still counts in the sum, and opposite motions cancel out.
        ScaleAlongAxis(mask, d.x + d.y + d.z, factor * kCentreSpeed, snap, group);
        break;
    }
    }
}

void ScalingGizmo::ScaleAlongAxis(const glm::vec3& mask, float amount, float factor, float snap,
                                  nox::GameObjectGroup& group)
{
    if (KeyPressed(kKeyCtrl) && CanSnap(snap))
        ScaleSnapped(mask, amount, factor, snap, group);
    else
        GrowSelection(mask * amount * factor, group);
}

void ScalingGizmo::ScaleSnapped(const glm::vec3& mask, float amount, float factor, float snap,
                                nox::GameObjectGroup& group)
{
    // The centre handle has index 3 and so gathers in a slot of its own, apart from the three
    // axes.
    const float steps = SnapSteps(mActiveHandle, amount, factor, snap);
    if (steps == 0.0f)
        return;
    GrowSelection(mask * steps * snap, group);
}

void ScalingGizmo::GrowSelection(const glm::vec3& step, nox::GameObjectGroup& group)
{
    for (const auto& entry : group.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        nox::GameObject& object = *entry.second.operator->();
        // The step is added, not multiplied: with a step of 0.5, scales of 1 and 4 become 1.5 and
        // 4.5, so proportions between objects change.
        object.SetScale(object.mScale + step);
        FollowEdit(object, false);
    }
}
