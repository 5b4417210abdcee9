/*
 * Switches the level between being played and being edited. An Enter sets up the camera, bars,
 * cursor and sounds its mode needs, and an Exit undoes what the next mode must not inherit. The
 * modes share their state through the LevelEditor they point to and the system's managers, which
 * are tested for null before use. Stop and Play run Pause's entry as part of their own, so a
 * change there reaches all three. Updates only ask for a new mode, through ChangeMode.
 */
#include "editor/core/EditorState.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/Input.h"
#include "core/System.h"
#include "core/Window.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "editor/gizmos/Gizmo.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/GameplayState.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "physics/PhysicsManager.h"

namespace
{
nox::System* Sys()
{
    return nox::System::Instance();
}

void SetSoundsPaused(bool paused)
{
    if (nox::SoundManager* sounds = Sys()->mSoundManager)
    {
        if (paused)
            sounds->PauseAll();
        else
            sounds->ResumeAll();
    }
}
} // namespace

void GameMode::Enter()
{
    nox::CameraManager* cameras = Sys()->mCameraManager;
    if (cameras && !mEditor->IsCinematicActive())
        cameras->SetActiveCamera(cameras->GetMainCamera());
    mEditor->mFogDisabled = false;
    if (nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
    {
        // Exit overwrites the renderer's distances, so they are put back from the pair the editor
        // saved.
        graphics->mFogNear = mEditor->mSavedFogNear;
        graphics->mFogFar = mEditor->mSavedFogFar;
    }
    mEditor->RemoveHelperObjects();
    mEditor->ClearSelection();
    mEditor->HideMouseCursor(false);
    SetSoundsPaused(false);
    mEditor->DeleteBars();
    mEditor->DeleteObjectInformationBar();
    // Pause may leave this camera orthographic. mViewMode is not touched, so Pause's Update
    // applies the chosen view again later.
    if (nox::Camera* camera = mEditor->GetCamera())
        camera->mPerspective = true;
}

void GameMode::Update()
{
    if (KeyTriggered(kKeyBacktick))
        mEditor->ChangeMode(LevelEditor::kPauseMode);
    mEditor->SetCameraMarkersShown(false);
}

void GameMode::Exit()
{
    mEditor->mFogDisabled = true;
    if (nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
    {
        graphics->mFogNear = LevelEditor::kFogOutOfSight;
        graphics->mFogFar = LevelEditor::kFogOutOfSight;
    }
    SetSoundsPaused(true);
    // The rewind keys are the player's, read in Game mode only: a rewind or fast-forward
    // still under way would keep its speed while the level is held, and the picture would
    // swirl on and keep its tint under the bars (Play mode would run fast-forwarded).
    if (GameplayState* state = mEditor->GetState())
        state->GetRewindManager().Pause();
}

void PauseMode::Enter()
{
    mEditor->mUndoStack.Reset();
    // Objects may have gone while the level ran, so dead handles are purged before the count
    // decides whether a gizmo is needed.
    mEditor->mSelection.Purge();
    if (mEditor->mSelection.Size() > 0)
        Gizmo::Create(mEditor->mGizmo, mEditor->mGizmoType, mEditor->mSelectionCentre);
    nox::CameraManager* cameras = Sys()->mCameraManager;
    if (cameras && mEditor->GetCamera() && !mEditor->IsCinematicActive())
        cameras->SetActiveCamera(mEditor->GetCamera());
    mEditor->ShowMouseCursor();
    mEditor->RebuildBars();
    mEditor->mRebuildObjectInfoPending = true;
}

void PauseMode::Update()
{
    if (KeyTriggered(kKeyBacktick))
        mEditor->ChangeMode(LevelEditor::kGameMode);
    nox::PhysicsManager* physics = Sys()->mPhysicsManager;
    if (physics && KeyPressed(kKeyF12))
        physics->Update(mEditor->mEditableObjects);
    if (physics && physics->mDebugDraw)
        physics->DebugDraw(mEditor->mEditableObjects);

    const nox::Window* window = Sys()->mWindow;
    if (window && window->mActive)
    {
        mEditor->UpdateTimeline();
        mEditor->HandleKeys();
        mEditor->HandleCreateKeys();
        mEditor->HandleMouse();
    }
    else
    {
        // Losing the window ends a placement under way, so it does not carry on when the window is
        // active again.
        mEditor->mPlacingNewObjects = false;
        mEditor->mPlacingClones = false;
        mEditor->ShowMouseCursor();
    }

    // Applied every step, so a change of mViewMode takes effect here; a value other than 0 or 1
    // asserts.
    if (nox::Camera* camera = mEditor->GetCamera())
    {
        switch (mEditor->mViewMode)
        {
        case 0:
            camera->mPerspective = true;
            break;
        case 1:
            camera->SetOrthographic();
            break;
        default:
            NOX_ASSERT(false);
            break;
        }
    }
    mEditor->SetCameraMarkersShown(true);
    mEditor->UpdateHelperObjects();
}

void PauseMode::Exit()
{
    // Only the gizmo goes. The selection stays, and the next Pause entry builds a gizmo for it
    // unless Game mode has cleared it.
    DeleteGizmo(mEditor->mGizmo);
}

void StopMode::Enter()
{
    // The restart comes first, so that the Purge in Pause's entry works on the restarted level.
    mEditor->RestartLevel();
    PauseMode::Enter();
    nox::CameraManager* cameras = Sys()->mCameraManager;
    if (cameras && mEditor->GetCamera())
        cameras->SetActiveCamera(mEditor->GetCamera());
}

void PlayMode::Enter()
{
    PauseMode::Enter();
    // Leaving Game mode paused the sounds, so they are resumed here.
    SetSoundsPaused(false);
}

void PlayMode::Exit()
{
    PauseMode::Exit();
    SetSoundsPaused(true);
}
