// The editor object: construction, the per-step cycle, drawing, restarts and mode changes.
#include "editor/core/LevelEditor.h"

#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/EditorState.h"
#include "editor/gizmos/Gizmo.h"
#include "editor/inspectors/Inspector.h"
#include "game/EditorMode.h"
#include "game/GameEnums.h"
#include "game/LevelEditorHooks.h"
#include "game/states/GameplayState.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "objects/Component.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "states/GameStateManager.h"

#include "platform/Dialog.h"

namespace
{
nox::System* Sys()
{
    return nox::System::Instance();
}

bool IsMode(int mode)
{
    // The value 3 passes the range check in ModeObject but fails here, so Draw and ChangeMode
    // reject it even though mModes has a slot for it.
    return mode == LevelEditor::kGameMode || mode == LevelEditor::kPauseMode || mode == LevelEditor::kStopMode ||
           mode == LevelEditor::kPlayMode;
}
} // namespace

LevelEditor* LevelEditor::sInstance = nullptr;

// mModeChanged starts true and mPreviousMode starts at kNoMode, so the first Update calls Enter on
// the Game mode without calling Exit on anything.
LevelEditor::LevelEditor(GameplayState* state, const std::string& levelName)
    : mViewMode(0), mPreviousMode(kNoMode), mCamera(nullptr), mMouse(0.0f), mPreviousMouse(0.0f),
      mSelectionCentre(0.0f), mPickRayStart(0.0f), mPickRayEnd(0.0f), mLevelName(levelName), mModeChanged(true),
      mState(state), mGizmoType(0), mPlacingClones(false), mViewDirection(kViewFree), mPlacingNewObjects(false),
      mGizmoSpace(0), mSearchIndex(0), mShowSelectionBoxes(true), mRestoreCameraPending(false),
      mRebuildObjectInfoPending(false), mOrbitPivot(0.0f), mSavedCameraPosition(0.0f), mSavedCameraTarget(0.0f),
      mLastCycledSplineId(0), mLockX(false), mLockY(false), mLockZ(false), mSnapPosition(5.0f), mSnapScale(10.0f),
      mSnapRotation(5.0f), mLockSelection(false), mRebuildFileBarPending(false), mSavedFogNear(0.0f),
      mSavedFogFar(0.0f), mFogDisabled(false), mUndoStack(this), mLoadedLevelIndex(-1), mPrefabName("Prefab"),
      mObjectInformationBar(nullptr), mUniformScale(0.0f), mPreviousUniformScale(0.0f)
{
    mBarColumns.Reset();
    if (const nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
    {
        // Read before the fog switch can push the fog away, so that switching it back on has the
        // renderer's own distances to return to.
        mSavedFogNear = graphics->mFogNear;
        mSavedFogFar = graphics->mFogFar;
    }
    sInstance = this;
    SetEditorMode(kGameMode);
    for (plat::TwBar*& bar : mBars)
        bar = nullptr;

    plat::TwDefine(" GLOBAL contained=true fontsize=1   fontresizable=false ");
    plat::TwCopyStdStringToClientFunc(CopyStdStringToClient);
    plat::TwHandleErrors(OnTwError);
    plat::TwHandleNotes(OnTwNote);

    nox::SaveManager* settings = nox::SaveManager::Instance();
    const nox::Window* window = Sys()->mWindow;
    // A stored setting wins; without one the window's client size is used, and without a window
    // the default size.
    const int width = settings->GetValue("Width", window ? window->mClientWidth : nox::Window::kDefaultWidth);
    const int height = settings->GetValue("Height", window ? window->mClientHeight : nox::Window::kDefaultHeight);
    const nox::Camera camera(0, 0, width, height, glm::vec3(0.0f, 0.0f, 150.0f), glm::vec3(0.0f, 0.0f, 149.0f),
                             glm::vec3(0.0f, 1.0f, 0.0f), 75.0f, 0.01f, 8000.0f);
    // Without a camera manager mCamera stays null, which is why Update and RestartLevel test it
    // before use.
    if (nox::CameraManager* cameras = Sys()->mCameraManager)
    {
        cameras->AddCamera("editor", camera);
        mCamera = cameras->GetCamera("editor");
    }

    // Every slot is nulled first because slot 3 gets no object: ModeObject(3) then yields null and
    // its callers skip the step.
    for (EditorState*& mode : mModes)
        mode = nullptr;
    mModes[kPauseMode] = new PauseMode(this);
    mModes[kGameMode] = new GameMode(this);
    mModes[kStopMode] = new StopMode(this);
    mModes[kPlayMode] = new PlayMode(this);

    CreateInspectors(this);
    // Runs after CreateInspectors, because the file's values are applied to inspectors that must
    // already exist.
    ReadEditorConfig();
}

LevelEditor::~LevelEditor()
{
    // Must come before the inspectors are deleted below, since the file is written from their
    // state.
    WriteEditorConfig();
    ClearSkyboxBindings();
    for (auto& entry : mInspectors)
        delete entry.second;
    mInspectors.clear();
    DeleteObjectInformationBar();
    for (plat::TwBar*& bar : mBars)
    {
        if (bar)
            plat::TwDeleteBar(bar);
        bar = nullptr;
    }
    mTimelineObjects.DiscardObjects();
    for (EditorState*& mode : mModes)
    {
        delete mode;
        mode = nullptr;
    }
    DeleteGizmo(mGizmo);
    // If another editor was constructed before this one is deleted, sInstance already points to
    // that one and has to stay.
    if (sInstance == this)
        sInstance = nullptr;
}

int LevelEditor::CurrentMode()
{
    return GetEditorMode();
}

EditorState* LevelEditor::ModeObject(int mode) const
{
    // kNoMode is 5, equal to kModeSlots, so it falls outside the range and gives null like a
    // negative number does.
    return mode >= 0 && mode < kModeSlots ? mModes[mode] : nullptr;
}

// The order matters: pending rebuilds run first, outside any bar callback, then the mode keys, so
// that a change accepted from F1 or F2 is carried out in this same call, and last the update of
// whichever mode is then current.
void LevelEditor::Update()
{
    if (mRestoreCameraPending)
    {
        mRestoreCameraPending = false;
        // The restarted gameplay state put back the fog it found when it first started;
        // the fog switch still holds while editing.
        nox::GraphicsManager* graphics = Sys()->mGraphicsManager;
        if (mFogDisabled && graphics)
        {
            graphics->mFogNear = kFogOutOfSight;
            graphics->mFogFar = kFogOutOfSight;
        }
        // With a mode change still waiting, or in Game mode, the bars are not rebuilt here and the
        // saved camera is not put back.
        if (!mModeChanged && CurrentMode() != kGameMode)
        {
            RebuildBars();
            // Equal points give no viewing direction. Both start at zero, so this also skips the
            // case where RestartLevel stored nothing.
            if (mCamera && mSavedCameraPosition != mSavedCameraTarget)
            {
                mCamera->mPosition = mSavedCameraPosition;
                mCamera->UpdateOrbit();
                mCamera->mTarget = mSavedCameraTarget;
                mCamera->UpdateOrbit();
            }
        }
    }
    if (mRebuildCreateBarPending)
    {
        // The flag is cleared before the build, so a request raised during the build survives
        // until the next update. The other rebuild flags work the same way.
        mRebuildCreateBarPending = false;
        BuildCreateBar();
    }
    if (mRebuildFileBarPending)
    {
        mRebuildFileBarPending = false;
        BuildFileBar();
    }
    if (mRebuildObjectInfoPending)
    {
        mRebuildObjectInfoPending = false;
        BuildObjectInformationBar(GetSelectedObject());
        // The resolved pointer serves as the shown flag: a null or dead selection hides the X, Y
        // and Z entries.
        ShowTransformVariables(GetSelectedObject().Resolve());
    }

    if (KeyTriggered(kKeyF1))
        ChangeMode(kStopMode);
    if (KeyTriggered(kKeyF2))
        ChangeMode(kPlayMode);

    StoreMouse();

    if (mModeChanged)
    {
        // Going from Stop to Play, mPreviousMode is 2 and the current mode is already 4, so Stop's
        // Exit runs here, then Play's Enter, then Play's Update further down.
        if (EditorState* previous = mPreviousMode != kNoMode ? ModeObject(mPreviousMode) : nullptr)
            previous->Exit();
        if (EditorState* next = ModeObject(CurrentMode()))
            next->Enter();
        mModeChanged = false;
    }

    if (mObjectInformationBar)
    {
        plat::TwRefreshBar(mObjectInformationBar);
        UpdateDataBindings(GetSelectedObject(), GetActiveSelection(), mUndoStack);
    }

    if (EditorState* current = ModeObject(CurrentMode()))
        current->Update();
    // Comes after both the data bindings and the mode's update, so edits from either happen before
    // the press is ended.
    mUndoStack.EndBarPress();
}

void LevelEditor::Draw()
{
    const int mode = CurrentMode();
    if (!IsMode(mode))
    {
        NOX_ASSERT(false);
        return;
    }
    // The scene is drawn first so that the bars end up on top of it; Game mode stops right after
    // it.
    if (mState)
        mState->DrawScene();
    if (mode == kGameMode)
        return;
    nox::GraphicsManager* graphics = Sys()->mGraphicsManager;
    if (graphics)
        graphics->BeginToolOverlay();
    // Passed on at each draw with bars, so their layout follows a resized window.
    if (const nox::Window* window = Sys()->mWindow)
        plat::TwWindowSize(window->mClientWidth, window->mClientHeight);
    plat::TwDraw();
    if (graphics)
        graphics->EndToolOverlay();
}

void LevelEditor::RestartLevel()
{
    // The selection is emptied before the restart, so no handle to an object of the old run stays
    // selected.
    ClearSelection();
    mRestoreCameraPending = true;
    if (mCamera)
    {
        // Update puts these two points back once mRestoreCameraPending is seen.
        mSavedCameraPosition = mCamera->mPosition;
        mSavedCameraTarget = mCamera->mTarget;
    }
    if (nox::GameStateManager* states = Sys()->mStateManager)
        states->Restart();
}

// Every refusal returns before any member is touched. Once accepted, the mode number changes at
// once while Exit and Enter wait for Update, so CurrentMode can name a mode that has not been
// entered yet.
void LevelEditor::ChangeMode(int mode)
{
    const int current = CurrentMode();
    if (mode == current)
        return;
    if (mPlacingClones || mPlacingNewObjects)
        return;
    // A mode without an object would be entered at the next update with nothing to run.
    NOX_ASSERT(IsMode(mode));
    if (!IsMode(mode))
        return;
    if (!IsMode(current))
        NOX_ASSERT(false);
    else if (current == kStopMode)
    {
        // Yes goes on only once the level is saved: a refused or failed save leaves the
        // mode as Cancel does, so that no edit is lost unasked.
        const plat::Answer answer = plat::AskQuestion("Changing Editor Mode", "Do you want to save before continuing?",
                                                      plat::QuestionButtons::YesNoCancel);
        // The save runs while the mode is still Stop, because SaveLevel without force writes the
        // whole level in that mode alone. No skips the save and goes on.
        if (answer == plat::Answer::Cancel || (answer == plat::Answer::Yes && !SaveLevel(nullptr, false)))
            return;
    }
    else if (mode == kStopMode)
    {
        const plat::Answer answer = plat::AskQuestion(
            "Changing to Stop Mode", "You will lose all progress, are you sure?", plat::QuestionButtons::OkCancel);
        if (answer != plat::Answer::Ok)
            return;
    }
    // Has to hold the old mode before SetEditorMode replaces it, or Update would call Exit on the
    // wrong object.
    mPreviousMode = current;
    SetEditorMode(mode);
    mModeChanged = true;
}

void LevelEditor::UpdateHelperObjects()
{
    // Dead handles go first, so the copy below starts from objects that still live.
    mEditableObjects.Purge();
    const int mode = CurrentMode();
    // Ids first: the components' updates may make or destroy objects.
    std::vector<nox::GameObjectHandle> objects;
    for (const auto& entry : mEditableObjects.mHandles)
        objects.push_back(entry.second);
    for (const nox::GameObjectHandle& handle : objects)
    {
        // Checked again for each handle, since work on an earlier object in this loop may have
        // destroyed this one.
        if (!handle.IsValid())
            continue;
        AttachControlPoints(handle);
        AttachHiddenMarker(handle);
        AttachCameraMarker(handle);
        nox::GameObject* object = handle.operator->();
        if (nox::Component* spline = object->FindComponentByType(NOX_CT_BSPLINE))
            spline->Update();
        if (nox::Component* attachment = object->FindComponentByType(GAME_CT_CAMERA_ATTACHMENT))
        {
            attachment->Update();
            // Placed between the two attachment steps so the collision shape takes the transform
            // left by Update before PostUpdate runs. In Play mode the call does nothing.
            UpdateCollisionTransform(handle, mode);
            attachment->PostUpdate();
        }
        if (nox::Component* geometry = object->FindComponentByType(NOX_CT_GEOMETRY))
            geometry->PostUpdate();
    }
}

void UpdateCollisionTransform(const nox::GameObjectHandle& handle, int mode)
{
    if (mode == LevelEditor::kPlayMode || !handle.IsValid())
        return;
    const nox::CollisionDetComponent* collider = handle->mCollisionDetComponent;
    if (collider && collider->mPrimitive)
        collider->mPrimitive->UpdateTransform();
}

namespace
{
// The caller owns the returned editor and gives it back through DestroyEditor.
LevelEditor* CreateEditor(GameplayState& state, const std::string& levelName)
{
    return new LevelEditor(&state, levelName);
}

void UpdateEditor(LevelEditor& editor)
{
    editor.Update();
}

void DrawEditor(LevelEditor& editor)
{
    editor.Draw();
}

void DestroyEditor(LevelEditor* editor)
{
    delete editor;
}

// The entries are matched by position, so their order must follow the members of LevelEditorHooks.
const LevelEditorHooks kHooks = {CreateEditor, UpdateEditor, DrawEditor, DestroyEditor};
} // namespace

void InstallLevelEditor()
{
    // The table's address is handed over, which stays valid because kHooks lives as long as the
    // program.
    SetLevelEditorHooks(&kHooks);
    InstallTimelineLookup();
}
