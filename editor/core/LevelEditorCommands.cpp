// The commands that make, copy, turn and remove level objects: key C with the Create bar's
// archetype, Shift+D, Delete and the Mirror bar. New objects and copies then follow the mouse
// (the gizmo's placing step) until a click puts them down. Each command that changes the
// level takes one undo snapshot first.
#include "ai/BSplineComponent.h"
#include "core/Assert.h"
#include "core/Input.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "editor/gizmos/Gizmo.h"
#include "game/GameEnums.h"
#include "graphics/Camera.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
const char* const kHeroFile = "Hero.xml";
// New objects appear this far in front of the editor camera.
const float kCreateDistance = 100.0f;
// Half a turn: the quaternion's half angle.
const float kHalfTurnHalfAngle = 1.5707963f;

bool HasType(const nox::GameObjectHandle& handle, u32 bits)
{
    return handle.IsValid() && (handle->GetTypeMask() & bits) != 0;
}

bool IsHero(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() && handle->GetArchetypeName() == kHeroFile;
}

// The live members of a group, in the group's order: the commands below make and remove
// objects while they walk it.
std::vector<nox::GameObjectHandle> LiveMembers(const nox::GameObjectGroup& group)
{
    std::vector<nox::GameObjectHandle> members;
    for (const auto& entry : group.mHandles)
        if (entry.second.IsValid())
            members.push_back(entry.second);
    return members;
}

// A control-point marker leaves its spline: the point, then the marker with it. True when
// the spline had that point.
bool RemoveControlPointMarker(const nox::GameObjectHandle& marker, u32 controlPointGroup)
{
    const nox::AttachmentComponent* attachment = marker->mAttachmentComponent;
    if (!attachment || !attachment->mParent.IsValid() || attachment->mAttachmentID < 0)
        return false;
    const nox::GameObjectHandle parent = attachment->mParent;
    auto* spline = static_cast<nox::BSplineComponent*>(parent->FindComponentByType(NOX_CT_BSPLINE));
    if (!spline)
        return false;
    const u32 index = static_cast<u32>(attachment->mAttachmentID);
    if (!spline->RemoveControlPoint(index))
        return false;
    if (parent->mAttachmentComponent)
        parent->mAttachmentComponent->RemoveAttachedObject(controlPointGroup, index, true, true);
    return true;
}

void MarkMoved(nox::GameObject& object)
{
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}
} // namespace

void LevelEditor::HandleCreateKeys()
{
    if (KeyTriggered(kKeyEscape))
        ClearSelection();

    // C first; D (the chosen prefab) only in a step without C.
    if (!mPlacingNewObjects && KeyTriggered(kKeyC))
        CreateChosenObject();
    else
        HandlePrefabKey();

    if (KeyPressed(kKeyShift) && KeyTriggered(kKeyD))
    {
        mSelection.Purge();
        if (mSelection.Size() > 0 && !mPlacingClones && CloneSelection())
        {
            SetGizmoType(Gizmo::kTranslation);
            mPlacingClones = true;
        }
    }
}

void LevelEditor::CreateChosenObject()
{
    // The folder may have lost files since the list was read: the choice must name one of
    // the listed files.
    if (mObjectFiles.empty() || mObjectListIndex < 0 || static_cast<size_t>(mObjectListIndex) >= mObjectFiles.size())
        return;
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects || !mCamera)
        return;
    mUndoStack.Push();
    glm::vec3 point = mCamera->mPosition + mCamera->GetForward() * kCreateDistance;
    mSelection.Purge();
    if (mCreateOnCentre && mSelection.Size() > 0)
        point = mSelectionCentre;
    const nox::GameObjectHandle created = objects->MakeInstanceAt(mObjectFiles[static_cast<size_t>(mObjectListIndex)],
                                                                  point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ClearSelection();
    SelectObject(created);
    if (mSelectedObject.IsValid())
    {
        mPlacingNewObjects = true;
        SetGizmoType(Gizmo::kTranslation);
    }
}

bool LevelEditor::CloneSelection()
{
    mSelection.Purge();
    if (mSelection.Size() == 0)
        return false;
    if (mSelection.Size() == 1)
    {
        const nox::GameObjectHandle only = mSelection.mHandles.begin()->second;
        if (HasType(only, GAME_GOT_EDITOR_CAMERA_OBJ) || IsHero(only))
            return false;
    }
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return false;
    const std::vector<nox::GameObjectHandle> sources = LiveMembers(mSelection);
    std::vector<nox::GameObjectHandle> copied;
    for (const nox::GameObjectHandle& source : sources)
        if (!HasType(source, GAME_GOT_CONTROL_POINT) && !IsHero(source))
            copied.push_back(source);
    // Nothing to copy changes nothing, and leaves no snapshot that an undo would show as
    // the same level.
    if (copied.empty())
        return false;
    mUndoStack.Push();

    ClearSelection();
    for (const nox::GameObjectHandle& source : copied)
    {
        const nox::GameObjectHandle clone =
            objects->MakeInstanceAt(source->GetArchetypeName(), source->mPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        NOX_ASSERT(clone.IsValid());
        if (!clone.IsValid())
            continue;
        SelectObject(clone);
        clone->CopyFrom(*source.operator->());
    }

    mSelection.Purge();
    if (mSelection.Size() > 0)
    {
        UpdateGizmo();
        return true;
    }
    for (const nox::GameObjectHandle& source : sources)
        SelectObject(source);
    return false;
}

void LevelEditor::DeleteSelection()
{
    // Over the timeline strip Delete belongs to the strip's key markers; the level's objects
    // stay.
    if (IsMouseOverScene())
    {
        mSelection.Purge();
        bool pushed = false;
        const auto pushOnce = [&]
        {
            if (!pushed)
                mUndoStack.Push();
            pushed = true;
        };
        nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
        for (const nox::GameObjectHandle& object : LiveMembers(mSelection))
        {
            if (!object.IsValid() || IsHero(object))
                continue;
            if (HasType(object, GAME_GOT_CONTROL_POINT))
            {
                const nox::AttachmentComponent* attachment = object->mAttachmentComponent;
                const nox::GameObjectHandle parent = attachment ? attachment->mParent : nox::GameObjectHandle();
                if (parent.IsValid() && parent->FindComponentByType(NOX_CT_BSPLINE))
                {
                    pushOnce();
                    RemoveControlPointMarker(object, mControlPointHash);
                }
                continue;
            }
            if (HasType(object, GAME_GOT_EDITOR_CAMERA_OBJ))
                continue;
            pushOnce();
            RemoveControlPoints(object);
            if (nox::AttachmentComponent* attachment = object->mAttachmentComponent)
                for (u32 group : {mEditorHiddenObjHash, mEditorSplineObjHash})
                    if (attachment->HasGroup(group))
                        attachment->DiscardGroup(group, true, true);
            if (objects)
                objects->DiscardObject(object);
        }
        if (pushed)
        {
            // What stays selected is shown, with the gizmo at its centre; the bars show
            // nothing more of what went.
            if (mSelectedObject.IsValid())
            {
                mSelection.Purge();
                UpdateGizmo();
            }
            else
            {
                ShowFirstSelected();
                ResetTransformVariables();
            }
            mRebuildObjectInfoPending = true;
        }
    }
    else
        DeleteSelectedKeyMarkers();
    mPlacingClones = false;
    mPlacingNewObjects = false;
}

void LevelEditor::MirrorSelection(int plane, const glm::vec3& centre, nox::GameObjectGroup& group)
{
    group.Purge();
    glm::mat4 frame(1.0f);
    if (mGizmoSpace == 1)
    {
        if (!mSelectedObject.IsValid())
            return;
        frame = glm::mat4_cast(mSelectedObject->mOrientation);
    }
    frame[3] = glm::vec4(centre, 1.0f);
    const glm::mat4 inverseFrame = glm::inverse(frame);

    glm::vec3 axis(0.0f);
    switch (plane)
    {
    case 0:
        axis = glm::vec3(0.0f, 0.0f, 1.0f);
        break;
    case 1:
        axis = glm::vec3(1.0f, 0.0f, 0.0f);
        break;
    case 2:
        axis = glm::vec3(0.0f, 1.0f, 0.0f);
        break;
    default:
        NOX_ASSERT(false);
        break;
    }
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    if (axis != glm::vec3(0.0f))
        turn = glm::quat(std::cos(kHalfTurnHalfAngle), axis * std::sin(kHalfTurnHalfAngle));
    const glm::mat4 change = frame * glm::mat4_cast(turn) * inverseFrame;

    for (const nox::GameObjectHandle& handle : LiveMembers(group))
    {
        nox::GameObject& object = *handle.operator->();
        glm::mat4 matrix = glm::mat4_cast(object.mOrientation);
        matrix[3] = glm::vec4(object.mPosition, 1.0f);
        const glm::mat4 mirrored = change * matrix;
        object.mPosition = glm::vec3(mirrored[3]);
        glm::quat orientation = glm::quat_cast(glm::mat3(mirrored));
        const float length = glm::length(orientation);
        orientation = length > 0.0f ? orientation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        object.mOrientation = orientation;
        MarkMoved(object);
    }
}

void LevelEditor::MirrorButton()
{
    if (mMirrorClone && !CloneSelection())
        return;
    // Without a copy the turn is an edit of its own; the copy took the snapshot otherwise.
    if (!mMirrorClone)
    {
        mSelection.Purge();
        if (mSelection.Size() > 0)
            mUndoStack.Push();
    }
    UpdateGizmo();
    MirrorSelection(mMirrorPlane, mSelectionCentre, GetActiveSelection());
}

void LevelEditor::BuildMirrorBar()
{
    plat::TwBar* bar = mBars[kMirrorBar];
    if (!bar)
        return;
    const plat::TwEnumVal planes[] = {{0, "XY"}, {1, "ZX"}, {2, "YZ"}};
    const plat::TwType planeType = plat::TwDefineEnum("MirrorPlane", planes, 3);
    plat::TwAddVarRW(bar, "Plane", planeType, &mMirrorPlane, "");
    plat::TwAddVarRW(bar, "Clone", plat::TW_TYPE_BOOLCPP, &mMirrorClone, "");
    plat::TwAddButton(
        bar, "Mirror", [](void* clientData) { static_cast<LevelEditor*>(clientData)->MirrorButton(); }, this, "key=g");
}
