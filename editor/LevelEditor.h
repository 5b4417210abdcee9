// The in-game level editor of the editor-enabled build.
//
// One editor belongs to each gameplay state: the state creates it right after its level
// has loaded, updates it first in every step, draws through it and deletes it when it
// unloads; a level restart keeps it. The editor is always in one of four modes (Game,
// Pause, Stop, Play; LevelEditor::CurrentMode, which the game reads through
// game/EditorMode.h). Game mode is the game as the player gets it; the other three show
// the tweak bars, fly the editor camera and edit a selection of the level's objects.
//
// Operations that the tweak bars call back get the editor as client data; LevelEditor::
// sInstance reaches it from callbacks without one. A bar is never rebuilt from inside its
// own callback: callbacks set a rebuild request that the next update carries out.
#pragma once

#include "editor/EditorBars.h"
#include "editor/EditorUndoStack.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"

#include "platform/TweakBars.h"
#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

class BaseData;
class EditorState;
class InspectorBase;
class GameplayState;

namespace nox
{
class Camera;
}

class LevelEditor
{
public:
    // Mode numbers; 3 is reserved and never entered.
    static constexpr int kGameMode = 0;
    static constexpr int kPauseMode = 1;
    static constexpr int kStopMode = 2;
    static constexpr int kPlayMode = 4;
    static constexpr int kModeSlots = 5;
    // mPreviousMode while no mode has been left yet.
    static constexpr int kNoMode = 5;
    // Fog distance that puts the fog out of sight while editing.
    static constexpr float kFogOutOfSight = 10000.0f;

    // The nine bars of the top row and the corner, in this order.
    enum BarIndex
    {
        kFileBar,
        kCreateBar,
        kMirrorBar,
        kSearchBar,
        kGizmoSettingBar,
        kPositionBar,
        kRotationBar,
        kScaleBar,
        kKeyFrameBar,
        kBarCount
    };

    // View presets of the File bar's "View".
    enum ViewDirection
    {
        kViewFree,
        kViewFront,
        kViewBack,
        kViewTop,
        kViewBottom,
        kViewLeft,
        kViewRight
    };

    // Registers the editor camera "editor" (a camera of that name from an earlier level is
    // overwritten with the defaults), makes the modes and sets the bars' global options.
    // The mode becomes Game; the first update enters it.
    LevelEditor(GameplayState* state, const std::string& levelName);
    // Deletes the bars and the modes; the fog distances and the "editor" camera stay.
    ~LevelEditor();
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    // The editor that bar callbacks without client data reach; null when none exists.
    static LevelEditor* sInstance;
    // The current mode (kGameMode when no editor ever changed it).
    static int CurrentMode();

    // Once per gameplay step, in every mode, before the rest of the state's step: pending
    // rebuilds, F1 (Stop) and F2 (Play), the mouse, a waiting mode change (Exit of the old
    // mode, Enter of the new), then the current mode's update.
    void Update();
    // The state's scene, then in Pause, Stop and Play the bars over it.
    void Draw();
    // Restarts the level from its loaded level data at the next step, keeping the editor
    // camera where it is (Stop mode).
    void RestartLevel();

    // Asks for another mode; Exit and Enter run at the next update. Refused while objects
    // follow the mouse. Stop asks before the level's progress is lost, and leaving Stop
    // offers to save first: a cancelled question changes nothing.
    void ChangeMode(int mode);

    // ---- Camera ----
    // A File bar "View" preset: the camera moves round its target to look from that side.
    void SetViewDirection(int direction);
    // Hides the cursor and holds it at the mouse (true) or at the window centre (false).
    void HideMouseCursor(bool atMouse);
    void ShowMouseCursor();
    // mPreviousMouse := mMouse, mMouse := the input's mouse position.
    void StoreMouse();
    // One wheel notch forward (+1) or back (-1).
    void Zoom(int notches);
    void PanWithArrows(const glm::vec3& direction);
    void PanWithMouse();
    void FocusSelection();
    void HandleWheel();
    // True while the cinematic camera is the active camera: the editor then leaves every
    // camera alone.
    bool IsCinematicActive() const;
    // The camera speeds follow the Caps Lock toggle and Shift.
    float WheelSpeed() const;
    float ArrowSpeed() const;
    float MousePanSpeed() const;

    // ---- Selection ----
    // The primary object; it may be null or no longer resolve.
    nox::GameObjectHandle GetSelectedObject() const { return mSelectedObject; }
    nox::GameObjectGroup& GetActiveSelection() { return mSelection; }
    void ClearSelection();
    // Adds the object and makes it primary. An editor camera object is only ever selected
    // alone. A handle that does not resolve becomes primary without joining the group.
    void SelectObject(nox::GameObjectHandle handle);
    void DeselectObject(nox::GameObjectHandle handle);
    // The selection centre: the average position of the selected objects.
    void UpdateGizmo();
    // The mouse step of Pause, Stop and Play while the window is active: camera, picking.
    void HandleMouse();
    // A left press: picks the nearest object under the mouse.
    void Click();
    // True while the mouse is above the bar rows stacked at the bottom of the window.
    bool IsMouseOverScene() const;

    // ---- Keys ----
    void HandleKeys();
    void HandleCreateKeys();
    // Search bar: the next object of the search name, round and round; every object of it.
    void SearchNext();
    void SelectAllByName();

    // ---- Bars ----
    void RebuildBars();
    void DeleteBars();
    void BuildFileBar();
    void BuildSearchBar();
    void BuildGizmoSettingBar();
    // File bar "Toggle Fog": the fog pushed out to 10000, or back at the distances the
    // renderer had when the editor was made.
    void ToggleFog();

    // ---- ObjectInformation bar and transform bars (LevelEditorObjectInfo.cpp) ----
    // Rebuilds the ObjectInformation bar for the shown object (nothing in Game mode): the
    // old bindings go, "Master", "Name", "Uniform Scale", then the inspector groups.
    void BuildObjectInformationBar(nox::GameObjectHandle shown);
    // The inspector groups of the components the whole selection has in common.
    void BuildInspectorPanel(nox::GameObjectHandle shown);
    // X, Y and Z on the Position, Rotation and Scale bars.
    void AddTransformVariables();
    // Every binding's step, in creation order, while the shown object resolves.
    void UpdateDataBindings(nox::GameObjectHandle shown, nox::GameObjectGroup selection, EditorUndoStack& undo);
    void DeleteObjectInformationBar();

    // ---- Mode steps (EditorState and its modes) ----
    // Splines, camera attachments and generated geometry follow edits while the game is
    // frozen.
    void UpdateHelperObjects();

    GameplayState* GetState() const { return mState; }
    nox::Camera* GetCamera() const { return mCamera; }

    plat::TwBar* mBars[kBarCount];
    // 0 perspective, 1 orthographic editor camera.
    int mViewMode;
    int mPreviousMode;
    nox::GameObjectGroup mSelection;
    nox::GameObjectHandle mSelectedObject;
    nox::Camera* mCamera;
    // The input's mouse position this step and the step before (window pixels, z 0).
    glm::vec3 mMouse;
    glm::vec3 mPreviousMouse;
    // Every object of the level, as it is made: picking, searches and physics stepping.
    nox::GameObjectCollection mEditableObjects;
    glm::vec3 mSelectionCentre;
    glm::vec3 mPickRayStart;
    glm::vec3 mPickRayEnd;
    EditorState* mModes[kModeSlots];
    std::string mLevelName;
    bool mModeChanged;
    GameplayState* mState;
    // 0 translation, 1 rotation, 2 scaling.
    int mGizmoType;
    // Objects follow the mouse after a create (C, D) or a clone (Shift+D).
    bool mPlacingClones;
    int mViewDirection;
    bool mPlacingNewObjects;
    std::vector<std::string> mNamedObjects;
    // 0 world, 1 local axes.
    int mGizmoSpace;
    std::string mSearchName;
    std::string mLastSearchName;
    u32 mSearchIndex;
    bool mShowSelectionBoxes;
    // A restart is under way: the next update puts the editor camera back and pushes the
    // fog out again when it is switched off.
    bool mRestoreCameraPending;
    // The selection changed: the ObjectInformation bar shows it after the next update.
    bool mRebuildObjectInfoPending;
    std::string mSelectedArchetypeName;
    glm::vec3 mOrbitPivot;
    glm::vec3 mSavedCameraPosition;
    glm::vec3 mSavedCameraTarget;
    nox::GameObjectGroup mCameraSplineObjects;
    u32 mLastCycledSplineId;
    bool mLockX;
    bool mLockY;
    bool mLockZ;
    float mSnapPosition;
    float mSnapScale;
    float mSnapRotation;
    bool mLockSelection;
    EditorBarColumns mBarColumns;
    bool mRebuildFileBarPending;
    float mSavedFogNear;
    float mSavedFogFar;
    bool mFogDisabled;
    // Every edit calls mUndoStack.Push() right before it changes the level.
    EditorUndoStack mUndoStack;

    plat::TwBar* mObjectInformationBar;
    // The last two values given to "Uniform Scale"; 0 when the bar is built.
    float mUniformScale;
    float mPreviousUniformScale;
    // The bindings of the ObjectInformation bar as built last, owned, in creation order.
    std::vector<BaseData*> mDataBindings;
    // One inspector per inspected component type id, owned.
    std::map<int, InspectorBase*> mInspectors;
    // Resource names the inspectors' enumerations choose from.
    std::vector<std::string> mShaderNames;
    std::vector<std::string> mMeshNames;
    std::vector<std::string> mMaterialNames;
    std::vector<std::string> mParticleSystemNames;
    // The region type names the Trigger inspector's region has, and those it has not.
    std::vector<std::string> mTriggerRegionTypes;
    std::vector<std::string> mUnusedTriggerRegionTypes;

private:
    EditorState* ModeObject(int mode) const;
};

// Moves the object's collision shape to its transform, except in Play mode, where the
// physics keeps it. Nothing for an object without one.
void UpdateCollisionTransform(const nox::GameObjectHandle& handle, int mode);

// Euler angles in degrees of an orientation: X = atan2(2(wx + yz), w² - x² - y² + z²),
// Y = asin(2(wy - xz)), Z = atan2(2(wz + xy), w² + x² - y² - z²), of the orientation
// normalised (0, 0, 0 for a zero quaternion).
glm::vec3 EulerDegrees(const glm::quat& orientation);
// The orientation of Euler angles in degrees: about X first, then Y, then Z.
glm::quat QuaternionFromEulerDegrees(const glm::vec3& degrees);

// Installs the editor's operations for the gameplay state (game/LevelEditorHooks.h); the
// editor-enabled program calls it once at start-up.
void InstallLevelEditor();
