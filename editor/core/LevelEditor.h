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

#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "editor/bars/EditorBars.h"
#include "editor/files/EditorUndoStack.h"
#include "editor/timeline/TimelineLink.h"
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
struct SkyboxBinding;

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class Camera;
class TextComponent;
} // namespace nox

class Gizmo;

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
    // Removes the object; the first object left in the selection becomes primary.
    void DeselectObject(nox::GameObjectHandle handle);
    // Drops what no longer lives from the selection, makes its first live object primary
    // (none when it is empty) and moves the gizmo to what is left.
    void ShowFirstSelected();
    // The selection centre (the average position of the selected objects), then the gizmo
    // placed there, or made when there is none and a selected object lives.
    void UpdateGizmo();
    // W (0), R (1), E (2) and the Gizmo Setting "Type": another kind of gizmo, made at once
    // at the selection centre when something is selected.
    void SetGizmoType(int type);
    // One step of a held left button: the active gizmo handle drags the selection; the first
    // step that moves anything takes the drag's one undo snapshot.
    void DragGizmo();
    // The mouse step of Pause, Stop and Play while the window is active: camera, picking.
    void HandleMouse();
    // A left press: picks the nearest object under the mouse.
    void Click();
    // True while the mouse is above the bar rows stacked at the bottom of the window.
    bool IsMouseOverScene() const;
    // The step's mouse motion from the lock point: in world units on the near plane, times
    // the number of times kDragWidthUnit pixels fit into the window width; and in pixels
    // along x.
    glm::vec3 MouseWorldDelta() const;
    float MouseMotionX() const;
    static constexpr int kDragWidthUnit = 512;

    // ---- Keys ----
    void HandleKeys();
    void HandleCreateKeys();
    // Search bar: the next object of the search name, round and round; every object of it.
    void SearchNext();
    void SelectAllByName();

    // ---- Object commands (each pushes one undo snapshot before it changes the level) ----
    // Delete: the selected key markers when the mouse is over the timeline strip, else the
    // selection; the hero and editor camera objects stay, still selected, and the bars show
    // what is left. Ends any placing.
    void DeleteSelection();
    // Key C: the Create bar's chosen archetype before the camera, or on the selection's
    // centre with "Create On Centre"; the new object is selected and follows the mouse.
    // Nothing when the list is empty or its index lies outside it.
    void CreateChosenObject();
    // Shift+D: copies of the selection on top of their sources, selected in their place.
    // False (nothing changed) for the hero or an editor camera object alone, or when no
    // copy could be made; control-point markers are never copied.
    bool CloneSelection();
    // A half turn of `group` about the axis through `centre`: plane 0 "XY" about Z, 1 "ZX"
    // about X, 2 "YZ" about Y; in the primary object's axes with local gizmo space.
    void MirrorSelection(int plane, const glm::vec3& centre, nox::GameObjectGroup& group);
    // The Mirror bar's button: with "Clone" on the selection is copied first, and mirrored
    // only when the copy succeeded.
    void MirrorButton();

    // ---- Bars ----
    void RebuildBars();
    void DeleteBars();
    void BuildFileBar();
    void BuildSearchBar();
    void BuildGizmoSettingBar();
    void BuildMirrorBar();
    // The Create bar: category, the category's objects, the prefabs, "Create On Centre".
    void BuildCreateBar();
    // mObjectFiles := the objects folder's archetypes of mObjectCategory ("Hero.xml"
    // never); mObjectListIndex is kept inside the new list. Returns "AvailableObjects".
    plat::TwType FillObjectList();
    // mPrefabFiles := the prefab folder's files; mPrefabListIndex is kept inside it.
    void FillPrefabList();
    // The category of an object file: its entry in mObjectCategories, else
    // CATEGORY_SPECIAL.
    int ObjectCategory(const std::string& fileName) const;
    // File bar "Toggle Fog": the fog pushed out to 10000, or back at the distances the
    // renderer had when the editor was made.
    void ToggleFog();

    // ---- Key-frame timeline (the strip along the bottom of the window) ----
    // Builds the strip under the bars (called last by RebuildBars) and gives the keys of
    // the shown spline their markers again.
    void CreateTimeline();
    // Makes one strip object unless `handle` still resolves: the archetype at `position`
    // with the identity orientation and `scale`, in the timeline group and the state's UI.
    void CreateTimelineObject(nox::GameObjectHandle& handle, const std::string& file, const glm::vec3& position,
                              const glm::vec3& scale);
    // The KeyFrame bar's entries.
    void BuildKeyFrameBar();
    // The current time, clamped to the time line; the shown spline's cinematic jumps there.
    void SetTimelineTime(float time);
    // The current time; while the shown spline plays, its cinematic time first.
    float GetTimelineTime();
    void SetTimelineRangeStart(float start);
    // At most the whole length - 1, at least 1.
    void SetTimelineResolution(float length);
    // At least the current time and the resolution + 1.
    void SetTimelineMaxDuration(float length);
    TimelineGeometry GetTimelineGeometry() const;
    // The strip shows that object's spline keys from now on.
    void SetTimelineSpline(nox::GameObjectHandle spline);
    // KeyFrame bar "Add Spline Time" (a) and "Add Rotation" (s): a key at the current time.
    void AddSplineTimeKey();
    void AddRotationKey();
    // Ends a key drag: the selected keys move by `offset` seconds.
    void ShiftSelectedKeys(float offset);
    void RebuildKeyMarkers();
    void ClearKeyMarkers();
    void AddSplineTimeMarker(float time, float value);
    void AddRotationMarker(float time, const glm::quat& rotation);
    void InitKeyMarker(const nox::GameObjectHandle& marker, float time);
    // The tooltip over key markers and the time slider; every editing step. In Play mode it
    // also runs the strip's objects, which the game's step leaves out.
    void UpdateTimeline();
    // The time the hover of a key marker or of the time slider shows: a key's as it stands
    // now (where a drag has it), the current time for the slider.
    float TooltipTime(const nox::GameObjectHandle& subject);
    // The hover left as it is (the pointer over the strip elsewhere) keeps showing its key's
    // or the slider's time as it is now, beside it; a subject gone or out of sight hides it.
    void FollowTooltipSubject(nox::TextComponent& tooltip);
    // KeyFrame bar "Cinematic Mode": the editor camera looks through the camera marker.
    void ToggleCinematicMode(bool on);
    void ViewThroughCameraMarker();
    // The shown spline's camera marker, or the null handle.
    nox::GameObjectHandle GetCameraMarker() const;
    // A right-button drag of `dx` pixels during the preview moves along the spline.
    void ScrubSpline(float dx);
    // A left press over the strip: picks a key marker and starts dragging the selected keys.
    void ClickKeyMarkers();
    // Delete or Backspace over the strip: the selected keys leave their spline.
    void DeleteSelectedKeyMarkers();
    // The key drag of one step of the mouse: the release commits it, else it follows the
    // mouse.
    void StepKeyDrag();
    // Ctrl with the wheel or the keypad plus and minus: the visible length.
    void ChangeTimelineRange(bool longer);
    // During the preview the editor camera and the camera marker move together.
    void CoupleCameraMarker();
    // ---- Level, prefab and backup files (LevelEditorFiles.cpp) ----
    // "Save Level" (Ctrl+S, no document, not forced) and the undo history's snapshots
    // (a document, forced). Stop mode or force: the whole level goes to the levels folder
    // under sSaveFileName, or into `document` without touching any file; a save to the file
    // makes a backup first, then reloads and restarts the level from what it wrote. Other
    // modes write back only the camera splines into the level as last loaded. False, with
    // the running level untouched, when the name is refused (a box says why) or nothing
    // could be written (logged).
    bool SaveLevel(tinyxml2::XMLDocument* document, bool force);
    // Hands the level's objects (LevelObjects) to the level writer; false when the file
    // could not be written.
    bool SerializeLevel(const std::string& path, tinyxml2::XMLDocument* document);
    // The objects a saved level holds: the state's objects and user interface without the
    // sound objects, the editor's and the heads-up's own objects, the stream gun's beams and
    // attached children.
    void LevelObjects(nox::GameObjectGroup& objects) const;
    // Keeps the file at `path` beside it under its first free backup name (path + ".bak" +
    // n) before a save replaces it; the level loader writes the copy. Nothing for a missing
    // file. False when no backup could be written.
    static bool BackupFile(const std::string& path);
    // "Create New Level" (Ctrl+N) and "Loaded Level": each asks first by mode, then changes
    // to a new gameplay state at the next step.
    void NewLevel();
    void LoadLevel(int index);
    // "Save Prefab" (Ctrl+D, Stop mode): the selection, relative to its centre, as
    // mPrefabName + ".xml" in the prefab folder.
    void SavePrefabXML();
    // Key D: the prefab file's objects 100 units before the editor camera, selected and
    // following the mouse.
    void CreatePrefabXML(const std::string& fileName);
    // D without Shift, while nothing follows the mouse: the prefab chosen in the Create bar.
    void HandlePrefabKey();
    // File bar: the levels folder, the saves' backups among them, into mLevelFiles, the
    // running level's index and save name; the "AvailableFileType" enumeration.
    plat::TwType BuildLevelList();
    // The File bar's file commands (top) and level settings (bottom, Stop mode only).
    void AddFileEntries(plat::TwBar* bar, int mode);
    void AddLevelSettings(plat::TwBar* bar, int mode);
    void BuildSkyboxGroup();
    // "Add Skybox": a skybox with the level defaults, shown at once.
    void AddSkybox();
    void ClearSkyboxBindings();

    // The name "Save Level" writes; every File bar rebuild sets it to the running level's,
    // except the one right after a save to it failed.
    static std::string sSaveFileName;
    // Proposed in place of the template level's name.
    static const char* const sNewLevelName;
    // ---- ObjectInformation bar and transform bars (LevelEditorObjectInfo.cpp) ----
    // Rebuilds the ObjectInformation bar for the shown object (nothing in Game mode): the
    // old bindings go, "Master", "Name", "Uniform Scale", then the inspector groups.
    void BuildObjectInformationBar(nox::GameObjectHandle shown);
    // The inspector groups of the components the whole selection has in common.
    void BuildInspectorPanel(nox::GameObjectHandle shown);
    // X, Y and Z on the Position, Rotation and Scale bars, shown while an object is.
    void AddTransformVariables();
    // Shows or hides the X, Y and Z of the three transform bars: with nothing shown they
    // are hidden rather than left at the last object's numbers.
    void ShowTransformVariables(bool shown);
    // The same, made anew: they show nothing of an object that is gone.
    void ResetTransformVariables();
    // Every binding's step, in creation order, while the shown object resolves.
    void UpdateDataBindings(nox::GameObjectHandle shown, nox::GameObjectGroup selection, EditorUndoStack& undo);
    void DeleteObjectInformationBar();

    // ---- "Editor.cfg" (EditorConfig.cpp) ----
    // Applies the file to the inspectors; a missing or malformed file changes nothing.
    void ReadEditorConfig();
    // One top-level element of the file: an "Inspector" with its type as first attribute.
    void ParseXmlElement(const std::string& tag, const std::string& text, const tinyxml2::XMLElement* element);
    // Every inspector's type, open state and group name, through a temporary file.
    void WriteEditorConfig() const;

    // ---- Mode steps (EditorState and its modes) ----
    // Splines, camera attachments and generated geometry follow edits while the game is
    // frozen; the level's objects get their missing marker objects.
    void UpdateHelperObjects();
    // Entering Game mode: the marker objects go.
    void RemoveHelperObjects();

    // ---- Marker objects ----
    // Control-point markers of a spline object, the marker of an invisible object and the
    // camera marker of a spline object, each made where it is missing.
    void AttachControlPoints(const nox::GameObjectHandle& handle);
    void AttachHiddenMarker(const nox::GameObjectHandle& handle);
    void AttachCameraMarker(const nox::GameObjectHandle& handle);
    void RemoveControlPoints(const nox::GameObjectHandle& handle);
    // A hidden-object marker itself is discarded; another object loses its marker.
    void RemoveHiddenMarker(const nox::GameObjectHandle& handle);
    // The shown flag of every camera marker (its object and the cinematic frustum).
    void SetCameraMarkersShown(bool shown);
    // The spline inspectors' "Push Back CP" (on a spline object, on one of its markers) and
    // "Pop Back CP" (on a marker): the last control point is copied or removed with its
    // marker, and the new last marker is selected.
    void PushBackControlPoint();
    void PushBackControlPointAtMarker();
    void PopBackControlPointAtMarker();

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
    // The one gizmo, owned; null while nothing is selected.
    Gizmo* mGizmo = nullptr;
    // Armed by a press on a gizmo handle: the drag's first moving step pushes one snapshot.
    bool mUndoPushPending = false;
    // Attachment group names of the marker objects: "controlPoint", "editorHiddenObj" and
    // "editorSplineObj".
    u32 mControlPointHash = HashString("controlPoint");
    u32 mEditorHiddenObjHash = HashString("editorHiddenObj");
    u32 mEditorSplineObjHash = HashString("editorSplineObj");
    // Every hidden-object marker and camera marker made (stale handles until purged).
    nox::GameObjectGroup mHiddenObjectMarkers;
    nox::GameObjectGroup mCameraMarkers;
    // Key P: hidden-object markers shown.
    bool mHiddenMarkersVisible = true;
    EditorBarColumns mBarColumns;
    bool mRebuildFileBarPending;
    // A save to the file failed: the File bar's next rebuild leaves the name it was aimed at
    // in "Filename", so that the next save goes there again, not over the running level.
    bool mKeepSaveNamePending = false;
    float mSavedFogNear;
    float mSavedFogFar;
    bool mFogDisabled;
    // Every edit calls mUndoStack.Push() right before it changes the level.
    EditorUndoStack mUndoStack;
    // The key-frame timeline: lengths and times in seconds, x and y in UI space.
    float mTimelineMaxDuration = 90.0f;
    float mTimelineTime = 0.0f;
    float mTimelineResolution = 30.0f;
    float mTimelineRangeStart = 0.0f;
    float mTimelineLeftX = 0.0f;
    float mTimelineRightX = 0.0f;
    float mScrollSliderHalfWidth = 0.0f;
    float mSplineTimeRowY = 0.0f;
    float mRotationRowY = 0.0f;
    // Every strip object, key markers and tooltip included.
    nox::GameObjectGroup mTimelineObjects;
    nox::GameObjectHandle mTimelineVisualObject;
    nox::GameObjectHandle mTimelineSliderObject;
    nox::GameObjectHandle mTimelineBarObject;
    nox::GameObjectHandle mSplineTimeRowObject;
    nox::GameObjectHandle mRotationRowObject;
    nox::GameObjectHandle mLeftArrowObject;
    nox::GameObjectHandle mRightArrowObject;
    nox::GameObjectHandle mScrollBarVisualObject;
    nox::GameObjectHandle mScrollBarSliderObject;
    nox::GameObjectHandle mScrollBarObject;
    nox::GameObjectHandle mTimelineTooltip;
    // What the tooltip shows the time of (a key marker or the time slider), and how far right
    // of it the tooltip stands.
    nox::GameObjectHandle mTooltipSubject;
    float mTooltipOffsetX = 0.0f;
    // The camera-spline object the strip shows.
    nox::GameObjectHandle mTimelineSpline;
    nox::GameObjectGroup mKeyMarkers;
    nox::GameObjectGroup mSelectedKeyMarkers;
    bool mDraggingKeys = false;
    float mKeyDragOffset = 0.0f;
    bool mCinematicPreview = false;
    // The editor camera as it was when the preview began.
    glm::vec3 mPreviewCameraPosition = glm::vec3(0.0f);
    glm::quat mPreviewCameraOrientation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    // Its orbit distance then, so that its target comes back too.
    float mPreviewCameraDistance = 0.0f;
    // What the strip's buttons and markers reach of the timeline.
    TimelineLink mTimelineLink{*this};
    // The levels folder as "Loaded Level" lists it, and the running level's place in it
    // (-1 until a listed name matches).
    std::vector<std::string> mLevelFiles;
    int mLoadedLevelIndex;
    std::string mPrefabName;
    // One per skybox shown in the File bar; owned, rebuilt with the Skybox group.
    std::vector<SkyboxBinding*> mSkyboxBindings;
    // Create bar: the archetypes of the chosen category and the prefabs, each with the
    // position chosen in its list (kept inside the list after every refill); key C places
    // the chosen archetype, key D the chosen prefab.
    std::vector<std::string> mObjectFiles;
    int mObjectListIndex = 0;
    std::vector<std::string> mPrefabFiles;
    int mPrefabListIndex = 0;
    bool mRebuildCreateBarPending = false;
    // Always 1, the objects layer: this editor paints no tiles.
    int mLayerMode = 1;
    // A NOX_GAME_OBJECT_CATEGORY value.
    int mObjectCategory = CATEGORY_STATIC_PLATFORM;
    // Object file name -> category; a file not listed is CATEGORY_SPECIAL.
    std::map<std::string, int> mObjectCategories = ObjectCategoryTable();
    bool mCreateOnCentre = true;
    // Mirror bar: 0 "XY", 1 "ZX", 2 "YZ", and whether the selection is copied first.
    bool mMirrorClone = false;
    int mMirrorPlane = 0;

    // The category of every archetype the Create bar knows by name.
    static std::map<std::string, int> ObjectCategoryTable();

    plat::TwBar* mObjectInformationBar;
    // The last two values given to "Uniform Scale"; 0 when the bar is built.
    float mUniformScale;
    float mPreviousUniformScale;
    // The bindings of the ObjectInformation bar as built last, owned, in creation order.
    std::vector<BaseData*> mDataBindings;
    // The Collision inspector has said that a primitive type has no shape group to show
    // (the capsule). The bar asks for the type whenever it draws, and a box at each of those
    // would come back as fast as it is closed: this editor says it once.
    bool mShapeGroupMissingSaid = false;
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

// The gizmo handle under the mouse (window pixels) is highlighted, unless a handle is being
// dragged; nothing without a gizmo.
void HighlightGizmoUnderMouse(Gizmo* gizmo, nox::Camera* camera, const glm::vec3& mouse);

// After the editor moved an object: a control-point marker moves its control point there,
// and the spline's camera marker follows the reshaped spline.
void SyncControlPointHelper(const nox::GameObjectHandle& handle);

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
