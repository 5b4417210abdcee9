// The editor's marker objects: what the game does not show, made visible and pickable
// while the editor edits. A spline object gets one marker per control point (moving one
// moves its point) and a camera marker riding the spline; an invisible object gets a
// hidden-object marker at its position.
//
// Markers hang on their object under fixed attachment group names, which is how they are
// found again; being attached, they are never written to a level file. The editing modes
// make the missing ones every step and Game mode removes them.
#include "ai/BSplineComponent.h"
#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "game/GameEnums.h"
#include "game/setpieces/CameraAttachmentComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace
{
const char* const kControlPointFile = "special\\ControlPoint.xml";
const char* const kHiddenMarkerFile = "special\\EditorHiddenObject.xml";
const char* const kCameraMarkerFile = "special\\Camera.xml";

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

nox::GameObjectManager* Objects()
{
    return nox::System::Instance()->mObjectManager;
}

nox::BSplineComponent* SplineOf(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() ? handle->FindComponent<nox::BSplineComponent>() : nullptr;
}

glm::vec3 ToWorld(nox::GameObject& object, const glm::vec3& local)
{
    return glm::vec3(object.GetWorldMatrix() * glm::vec4(local, 1.0f));
}

// A new marker at `position`, hung on `owner` under `group`; the null handle when the
// marker's archetype gives no object.
nox::GameObjectHandle MakeMarker(nox::GameObject& owner, const char* file, const glm::vec3& position, u32 group,
                                 bool createOnSpawn)
{
    nox::GameObjectManager* objects = Objects();
    if (!objects)
        return nox::GameObjectHandle();
    const nox::GameObjectHandle marker = objects->MakeInstanceAt(file, position, kIdentity);
    if (!marker.IsValid())
        return marker;
    if (nox::AttachmentComponent* attachment = owner.GetAttachmentComponent())
        attachment->Attach(marker, group, createOnSpawn, nox::AttachedObject::kDefaultFlags);
    return marker;
}

// The camera marker stands on the spline at its current parameter.
void PlaceOnSpline(nox::GameObject& marker, const nox::BSplineComponent& spline)
{
    marker.mPosition = spline.GetWorldPosition(spline.mSplineTime);
    marker.mWorldMatrixValid = 0;
    marker.mInvWorldMatrixValid = 0;
    if (nox::AttachmentComponent* attachment = marker.mAttachmentComponent)
        attachment->UpdateLocalMatrix();
}

bool IsVisible(const nox::GameObject& object)
{
    const nox::GraphicsComponent* graphics = object.mGraphicsComponent;
    return graphics && graphics->GetVisible() && graphics->GetColor().a != 0;
}

std::vector<nox::GameObjectHandle> LiveHandles(const nox::GameObjectGroup& group)
{
    std::vector<nox::GameObjectHandle> handles;
    for (const auto& entry : group.mHandles)
        if (entry.second.IsValid())
            handles.push_back(entry.second);
    return handles;
}

// The spline buttons take their undo snapshot first, whether or not they change anything.
void PushUndoForSelection(LevelEditor& editor)
{
    editor.mSelection.Purge();
    if (editor.mSelection.Size() > 0)
        editor.mUndoStack.Push();
}

// The object a control point marker hangs on; the null handle for an object hung on
// nothing.
nox::GameObjectHandle MarkerOwner(const nox::GameObjectHandle& marker)
{
    if (!marker.IsValid() || !marker->mAttachmentComponent)
        return nox::GameObjectHandle();
    return marker->mAttachmentComponent->mParent;
}

// A new last control point on `owner`'s spline, with its marker, which becomes the whole
// selection; nothing when `owner` has no spline.
void AppendControlPoint(LevelEditor& editor, nox::GameObjectHandle owner)
{
    nox::BSplineComponent* spline = SplineOf(owner);
    if (!spline)
        return;
    nox::GameObject& object = *owner.operator->();
    const glm::vec3 point = spline->AddControlPoint();
    const nox::GameObjectHandle marker =
        MakeMarker(object, kControlPointFile, ToWorld(object, point), editor.mControlPointHash, true);
    editor.ClearSelection();
    editor.SelectObject(marker);
}
} // namespace

void LevelEditor::AttachControlPoints(const nox::GameObjectHandle& handle)
{
    nox::BSplineComponent* spline = SplineOf(handle);
    if (!spline)
        return;
    nox::GameObject& object = *handle.operator->();
    nox::AttachmentComponent* attachment = object.GetAttachmentComponent();
    if (!attachment || attachment->HasGroup(mControlPointHash))
        return;
    // Copied first: making markers may run code that touches the spline.
    const std::vector<glm::vec3> points = spline->mControlPoints;
    for (const glm::vec3& point : points)
        MakeMarker(object, kControlPointFile, ToWorld(object, point), mControlPointHash, true);
}

void LevelEditor::RemoveControlPoints(const nox::GameObjectHandle& handle)
{
    if (!SplineOf(handle))
        return;
    nox::AttachmentComponent* attachment = handle->mAttachmentComponent;
    if (attachment && attachment->HasGroup(mControlPointHash))
        attachment->DiscardGroup(mControlPointHash, true, true);
}

void LevelEditor::AttachHiddenMarker(const nox::GameObjectHandle& handle)
{
    if (!handle.IsValid())
        return;
    nox::GameObject& object = *handle.operator->();
    if ((object.GetTypeMask() & (GAME_GOT_EDITOR_HIDDEN_OBJ | GAME_GOT_GIZMO)) != 0 ||
        object.FindComponentByType(NOX_CT_UI))
        return;
    nox::AttachmentComponent* attachment = object.GetAttachmentComponent();
    if (!attachment)
        return;
    const bool marked = attachment->HasGroup(mEditorHiddenObjHash);
    if (IsVisible(object))
    {
        if (marked)
            attachment->DiscardGroup(mEditorHiddenObjHash, true, true);
        return;
    }
    if (marked)
        return;
    const nox::GameObjectHandle marker =
        MakeMarker(object, kHiddenMarkerFile, object.mPosition, mEditorHiddenObjHash, false);
    if (!marker.IsValid())
        return;
    // Key P hides the markers made later too.
    if (marker->mGraphicsComponent)
        marker->mGraphicsComponent->SetVisible(mHiddenMarkersVisible);
    mHiddenObjectMarkers.Add(marker);
}

void LevelEditor::RemoveHiddenMarker(const nox::GameObjectHandle& handle)
{
    if (!handle.IsValid())
        return;
    if (handle->GetTypeMask() & GAME_GOT_EDITOR_HIDDEN_OBJ)
    {
        if (nox::GameObjectManager* objects = Objects())
            objects->DiscardObject(handle);
        return;
    }
    nox::AttachmentComponent* attachment = handle->mAttachmentComponent;
    if (attachment && attachment->HasGroup(mEditorHiddenObjHash))
        attachment->DiscardGroup(mEditorHiddenObjHash, true, true);
}

void LevelEditor::AttachCameraMarker(const nox::GameObjectHandle& handle)
{
    nox::BSplineComponent* spline = SplineOf(handle);
    if (!spline)
        return;
    nox::GameObject& object = *handle.operator->();
    nox::AttachmentComponent* attachment = object.GetAttachmentComponent();
    if (!attachment || attachment->HasGroup(mEditorSplineObjHash))
        return;
    const nox::GameObjectHandle marker =
        MakeMarker(object, kCameraMarkerFile, glm::vec3(0.0f), mEditorSplineObjHash, true);
    if (!marker.IsValid())
        return;
    mCameraMarkers.Add(marker);
    PlaceOnSpline(*marker.operator->(), *spline);
    // The time line shows the spline that got its camera last.
    SetTimelineSpline(handle);
}

void LevelEditor::SetCameraMarkersShown(bool shown)
{
    mCameraMarkers.Purge();
    for (const auto& entry : mCameraMarkers.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        if (CameraAttachmentComponent* camera = entry.second->FindComponent<CameraAttachmentComponent>())
            camera->SetShown(shown);
    }
}

void LevelEditor::RemoveHelperObjects()
{
    mEditableObjects.Purge();
    // Handles first: removing markers discards objects of the collection.
    for (const nox::GameObjectHandle& handle : LiveHandles(mEditableObjects))
    {
        if (!handle.IsValid())
            continue;
        RemoveControlPoints(handle);
        RemoveHiddenMarker(handle);
        if (!handle.IsValid() || !(handle->GetTypeMask() & NOX_GOT_CAMERA_SPLINE))
            continue;
        nox::AttachmentComponent* attachment = handle->mAttachmentComponent;
        if (attachment && attachment->HasGroup(mEditorSplineObjHash))
            attachment->DiscardGroup(mEditorSplineObjHash, true, true);
    }
}

void LevelEditor::PushBackControlPoint()
{
    PushUndoForSelection(*this);
    AppendControlPoint(*this, mSelectedObject);
}

void LevelEditor::PushBackControlPointAtMarker()
{
    PushUndoForSelection(*this);
    AppendControlPoint(*this, MarkerOwner(mSelectedObject));
}

void LevelEditor::PopBackControlPointAtMarker()
{
    PushUndoForSelection(*this);
    const nox::GameObjectHandle parent = MarkerOwner(mSelectedObject);
    nox::BSplineComponent* spline = SplineOf(parent);
    if (!spline || spline->mControlPoints.empty())
        return;
    spline->mFlags = static_cast<u8>(spline->mFlags | nox::BSplineComponent::kTubeDirty);
    spline->mControlPoints.pop_back();
    const u32 removed = static_cast<u32>(spline->mControlPoints.size());
    nox::AttachmentComponent* attachment = parent->GetAttachmentComponent();
    if (!attachment)
        return;
    // Whichever marker was selected, the last point goes with its own marker.
    const auto group = attachment->mGroups.find(mControlPointHash);
    if (group != attachment->mGroups.end() && removed < group->second.size())
        attachment->RemoveAttachedObject(mControlPointHash, removed, true, true);
    ClearSelection();
    SelectObject(attachment->GetLastAttachedObject(mControlPointHash));
}

void SyncControlPointHelper(const nox::GameObjectHandle& handle)
{
    if (!handle.IsValid() || handle->GetArchetypeName() != kControlPointFile)
        return;
    nox::GameObject& marker = *handle.operator->();
    nox::AttachmentComponent* attachment = marker.mAttachmentComponent;
    nox::GameObject* parent = attachment && attachment->mParent.IsValid() ? attachment->mParent.operator->() : nullptr;
    NOX_ASSERT(parent);
    if (!parent)
        return;
    nox::BSplineComponent* bSplineComp = parent->FindComponent<nox::BSplineComponent>();
    NOX_ASSERT(bSplineComp);
    if (!bSplineComp || attachment->mAttachmentID < 0)
        return;
    bSplineComp->SetControlPointWorld(static_cast<u32>(attachment->mAttachmentID), marker.mPosition);

    const LevelEditor* editor = LevelEditor::sInstance;
    const nox::AttachmentComponent* parentAttachment = parent->mAttachmentComponent;
    if (!editor || !parentAttachment)
        return;
    const nox::GameObjectGroup cameras = parentAttachment->GetAttachedObjects(editor->mEditorSplineObjHash);
    if (cameras.Size() > 0 && cameras.mHandles.begin()->second.IsValid())
        PlaceOnSpline(*cameras.mHandles.begin()->second.operator->(), *bSplineComp);
}
