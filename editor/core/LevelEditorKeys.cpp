// The editing keys of Pause, Stop and Play: selection boxes, gizmo type, undo and redo,
// camera-spline cycling, the arrow keys, delete, focus, and the interface objects that keep
// running while the game is frozen. The create keys are with the object commands.
#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "editor/gizmos/Gizmo.h"
#include "game/states/GameplayState.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsComponent.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"
#include "world/TileManager.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace
{
// The debug mesh that outlines a collision shape, -1 for none.
int OutlineMesh(int primitiveType)
{
    // A capsule shares the box's cube mesh, so its outline has no rounded ends. An unlisted type
    // asserts and gives -1, which the caller in HandleKeys takes as "draw nothing".
    switch (primitiveType)
    {
    case NOX_PR_BOX:
    case NOX_PR_CAPSULE:
        return nox::NOX_DEBUG_CUBE;
    case NOX_PR_SPHERE:
        return nox::NOX_DEBUG_SPHERE;
    case NOX_PR_PLANE:
        return nox::NOX_DEBUG_PLANE;
    case NOX_PR_HEXAGON:
        return nox::NOX_DEBUG_HEXAGON;
    default:
        NOX_ASSERT(false);
        return -1;
    }
}
} // namespace

// Runs once per step, and the order matters: keys that change the selection come first, then the
// interface objects, then the outlines and gizmo for whatever is selected by then, and deletion
// last.
void LevelEditor::HandleKeys()
{
    if (KeyTriggered(kKeySpace))
        mShowSelectionBoxes = !mShowSelectionBoxes;

    if (KeyTriggered(kKeyP))
    {
        // The flag outlives this key press: AttachHiddenMarker reads it for each marker it makes.
        // The group is not purged here, so each handle is checked before use.
        mHiddenMarkersVisible = !mHiddenMarkersVisible;
        for (const auto& entry : mHiddenObjectMarkers.mHandles)
            if (entry.second.IsValid() && entry.second->mGraphicsComponent)
                entry.second->mGraphicsComponent->SetVisible(mHiddenMarkersVisible);
    }

    if (KeyTriggered(kKeyW))
        SetGizmoType(Gizmo::kTranslation);
    if (KeyTriggered(kKeyE))
        SetGizmoType(Gizmo::kScaling);
    if (KeyTriggered(kKeyR))
        SetGizmoType(Gizmo::kRotation);
    if (KeyPressed(kKeyCtrl))
    {
        // With Z and Y triggered in the same step, only the undo runs.
        if (KeyTriggered(kKeyZ))
            mUndoStack.Undo();
        else if (KeyTriggered(kKeyY))
            mUndoStack.Redo();
    }

    // Blocked during placing, because cycling clears the selection and that holds the objects
    // being placed.
    if (KeyTriggered(kKeyH) && !mPlacingNewObjects && !mPlacingClones)
    {
        mEditableObjects.Purge();
        for (const auto& entry : mEditableObjects.mHandles)
            if (entry.second.IsValid() && (entry.second->GetTypeMask() & NOX_GOT_CAMERA_SPLINE))
                mCameraSplineObjects.Add(entry.second);
        mCameraSplineObjects.Purge();
        if (mCameraSplineObjects.Size() > 0)
        {
            auto& handles = mCameraSplineObjects.mHandles;
            // Steps to the entry after the last one chosen, wrapping at the end. With splines A, B
            // and C in the group's order, a last choice of B gives C, and C gives A. An id no
            // longer in the group starts again at A.
            auto chosen = handles.find(mLastCycledSplineId);
            if (chosen == handles.end())
                chosen = handles.begin();
            else if (++chosen == handles.end())
                chosen = handles.begin();
            const nox::GameObjectHandle spline = chosen->second;
            mLastCycledSplineId = spline.GetID();
            ClearSelection();
            SelectObject(spline);
        }
    }

    // Does nothing when 1 is triggered in the same step or the mode is already 1, so the Create
    // bar is not rebuilt needlessly.
    if (KeyTriggered(kKey2) && !KeyTriggered(kKey1) && mLayerMode != 1)
    {
        mLayerMode = 1;
        mRebuildCreateBarPending = true;
    }

    if (mCamera && !IsCinematicActive())
    {
        const glm::quat orientation = mCamera->GetOrientation();
        // The columns are the camera's axes in world space: 0 points right, 2 points backward.
        // With an identity orientation, Left passes (-1, 0, 0) and Up passes (0, 0, -1). Left wins
        // over Right and Up over Down, but one of each pair can act together for a diagonal.
        const glm::mat3 axes = glm::mat3_cast(orientation);
        if (KeyPressed(kKeyLeft))
            PanWithArrows(-axes[0]);
        else if (KeyPressed(kKeyRight))
            PanWithArrows(axes[0]);
        if (KeyPressed(kKeyUp))
            PanWithArrows(-axes[2]);
        else if (KeyPressed(kKeyDown))
            PanWithArrows(axes[2]);
    }

    // The menus and other interface objects of the state keep running while the game is
    // frozen; Play runs them in the game's own step.
    const int mode = CurrentMode();
    nox::System* system = nox::System::Instance();
    nox::GameState* top = system->mStateManager ? system->mStateManager->GetCurrentState() : nullptr;
    if (mode != kPlayMode && top)
    {
        nox::GameObjectGroup& ui = top->mUIObjects;
        ui.Purge();
        ui.UpdateAll();
        // Updating may have removed objects, and the loop below passes its handles on without
        // checking them.
        ui.Purge();
        for (const auto& entry : ui.mHandles)
            UpdateCollisionTransform(entry.second, mode);
        if (system->mTileManager)
            system->mTileManager->Update();
        if (system->mUIManager)
            system->mUIManager->Update(ui);
        ui.PostUpdateAll();
    }

    // Purged first so that the size counts live objects only; a selection whose objects are all
    // gone loses its gizmo too.
    mSelection.Purge();
    if (mSelection.Size() == 0)
        DeleteGizmo(mGizmo);
    else
    {
        nox::DebugManager* debug = nox::DebugManager::Instance();
        nox::Color white;
        white.r = white.g = white.b = white.a = 255;
        for (const auto& entry : mSelection.mHandles)
        {
            const nox::GameObjectHandle& handle = entry.second;
            if (!handle.IsValid())
                continue;
            // Comes before the outline test, so collision transforms stay current even with the
            // boxes switched off.
            UpdateCollisionTransform(handle, mode);
            const nox::CollisionDetComponent* collider = handle->mCollisionDetComponent;
            if (!mShowSelectionBoxes || !collider || !collider->mPrimitive)
                continue;
            const int mesh = OutlineMesh(collider->mPrimitive->GetType());
            if (mesh >= 0)
                debug->AddPrimitiveMatrix(mesh, collider->mPrimitive->mWorldMatrix, white, 0, 0);
        }
        UpdateGizmo();
    }

    // Comes after the loop over the selection, since deleting changes the objects it walks. Focus
    // follows, so with both keys in one step it sees what the deletion left.
    if (KeyTriggered(kKeyDelete) || KeyTriggered(kKeyBackspace))
        DeleteSelection();
    if (KeyTriggered(kKeyF))
        FocusSelection();
}
