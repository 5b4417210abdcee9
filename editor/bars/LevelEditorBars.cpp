// The editor's bars: their layout and colour by mode, the File bar's main settings, the
// Search bar and the Gizmo Setting bar.
#include "core/Assert.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "game/gameplay/FlockingComponent.h"
#include "graphics/GraphicsManager.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"

#include <algorithm>

#include <initializer_list>

namespace
{
// Seconds between refreshes of the bars' values.
const float kBarRefresh = 0.0167f;

// Turns a callback's client data back into the editor. It is valid for entries added with `this`
// as client data; Sleep is added with nullptr, so its callbacks must not come through here.
LevelEditor& Editor(void* clientData)
{
    return *static_cast<LevelEditor*>(clientData);
}

void GetModeCB(void* value, void*)
{
    *static_cast<int*>(value) = LevelEditor::CurrentMode();
}

// A new mode goes through ChangeMode rather than into a field, so the switch is the editor's to
// carry out. The value is one of those listed for "Editor Mode" in BuildFileBar.
void SetModeCB(const void* value, void* clientData)
{
    Editor(clientData).ChangeMode(*static_cast<const int*>(value));
}

void GetViewCB(void* value, void* clientData)
{
    *static_cast<int*>(value) = Editor(clientData).mViewDirection;
}

// The direction goes through SetViewDirection, unlike View Mode, which the bar writes straight
// into mViewMode.
void SetViewCB(const void* value, void* clientData)
{
    Editor(clientData).SetViewDirection(*static_cast<const int*>(value));
}

void GetSleep(void* value, void*)
{
    // Without a physics manager the bar's float is left untouched, so callers must not count on it
    // having been written.
    if (const nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager)
        *static_cast<float*>(value) = physics->mSleepThreshold;
}

void SetSleep(const void* value, void*)
{
    if (nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager)
        physics->mSleepThreshold = *static_cast<const float*>(value);
}

void ToggleFogButton(void* clientData)
{
    Editor(clientData).ToggleFog();
}

// The bar shows a list position while the editor keeps a name, so the name is looked up each time
// the bar asks. A name that is not in mNamedObjects shows as entry 0.
void GetSearch(void* value, void* clientData)
{
    const LevelEditor& editor = Editor(clientData);
    const auto found = std::find(editor.mNamedObjects.begin(), editor.mNamedObjects.end(), editor.mSearchName);
    *static_cast<int*>(value) =
        found == editor.mNamedObjects.end() ? 0 : static_cast<int>(found - editor.mNamedObjects.begin());
}

void SetSearch(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    const int index = *static_cast<const int*>(value);
    // An empty list still offers one entry, "None", valued 0. The size test turns that choice
    // away, so mSearchName keeps its text instead of reading past the end.
    if (index >= 0 && static_cast<size_t>(index) < editor.mNamedObjects.size())
        editor.mSearchName = editor.mNamedObjects[static_cast<size_t>(index)];
}

void GetGizmoTypeCB(void* value, void* clientData)
{
    *static_cast<int*>(value) = Editor(clientData).mGizmoType;
}

// Choosing another kind makes the new gizmo at once.
void SetGizmoTypeCB(const void* value, void* clientData)
{
    Editor(clientData).SetGizmoType(*static_cast<const int*>(value));
}

void SearchNextButton(void* clientData)
{
    Editor(clientData).SearchNext();
}

void SelectAllButton(void* clientData)
{
    Editor(clientData).SelectAllByName();
}

// Passes the entries on with their own values, which may have gaps or stand out of order, as in
// "EditorModeType" with 4, 0, 1, 2. DefineEnumFromList, by contrast, numbers its texts by
// position.
plat::TwType DefineEnum(const char* name, std::initializer_list<plat::TwEnumVal> entries)
{
    return plat::TwDefineEnum(name, entries.begin(), static_cast<unsigned>(entries.size()));
}
} // namespace

void LevelEditor::DeleteBars()
{
    // The loop variable is a reference to the slot itself, so setting it to null clears mBars. The
    // Build methods test their slot and return when it is null.
    for (plat::TwBar*& bar : mBars)
    {
        if (bar)
            plat::TwDeleteBar(bar);
        bar = nullptr;
    }
    mTimelineObjects.DiscardObjects();
}

// Remakes the bars in a fixed order: old bars go, the layout is emptied, bars are placed,
// ApplyLayout defines them, and then the Build methods fill them. DeleteBars has to come first
// because AddBar stores the new handle in the same mBars slots, which would lose the old ones.
void LevelEditor::RebuildBars()
{
    DeleteBars();
    mBarColumns.Reset();
    // Opaque white is the starting colour; the three modes below replace red, green and blue and
    // leave alpha at 255.
    u8 color[4] = {255, 255, 255, 255};
    switch (CurrentMode())
    {
    case kPauseMode:
        color[0] = 255;
        color[1] = 165;
        color[2] = 0;
        break;
    case kStopMode:
        color[0] = 49;
        color[1] = 79;
        color[2] = 79;
        break;
    case kPlayMode:
        color[0] = 128;
        color[1] = 128;
        color[2] = 128;
        break;
    default:
        NOX_ASSERT(false);
        break;
    }
    // Takes width, height and values width, and reorders them for the constructor, which wants the
    // values width first. The colour is captured by reference, so the switch above must already
    // have chosen it. These bars can be neither iconified, moved nor resized.
    const auto layout = [&color](const char* name, int width, int height, int valuesWidth)
    { return EditorBarLayout(name, color, valuesWidth, width, height, false, kBarRefresh, false, false); };
    const int rowHeight = 105;
    // The height comes from the client size that Reset has just taken, so Reset must run before
    // this line: a client height of 720 gives a File bar of 600. The order of the AddBar calls is
    // the order along the top edge and decides which bars open a new row.
    mBarColumns.AddBar(layout("File", 140, mBarColumns.mClientHeight - 120, 80), &mBars[kFileBar], false);
    mBarColumns.AddBar(layout("Create", 180, rowHeight, 120), &mBars[kCreateBar], false);
    mBarColumns.AddBar(layout("Mirror", 100, rowHeight, 50), &mBars[kMirrorBar], false);
    mBarColumns.AddBar(layout("Gizmo Setting", 150, rowHeight, 50), &mBars[kGizmoSettingBar], false);
    mBarColumns.AddBar(layout("Search", 120, rowHeight, 50), &mBars[kSearchBar], false);
    mBarColumns.AddBar(layout("Position", 110, rowHeight, 70), &mBars[kPositionBar], false);
    mBarColumns.AddBar(layout("Scale", 100, rowHeight, 70), &mBars[kScaleBar], false);
    mBarColumns.AddBar(layout("Rotation", 110, rowHeight, 70), &mBars[kRotationBar], false);
    // Passing true puts this bar in the bottom-right corner, outside the rows, so it takes no part
    // in sharing out leftover width.
    mBarColumns.AddBar(layout("KeyFrame", 220, 118, 50), &mBars[kKeyFrameBar], true);
    // Must follow the last AddBar, since it fits the last row and then forgets the layouts. A bar
    // added afterwards would not be defined by this call.
    mBarColumns.ApplyLayout();

    BuildFileBar();
    BuildCreateBar();
    BuildSearchBar();
    BuildMirrorBar();
    BuildGizmoSettingBar();
    AddTransformVariables();
    BuildKeyFrameBar();
    CreateTimeline();
}

// Empties the bar before filling it, so it can be called again on a live bar. That removal also
// lets go of the skybox variables before BuildSkyboxGroup, reached through AddLevelSettings,
// deletes the bindings they point to.
void LevelEditor::BuildFileBar()
{
    plat::TwBar* bar = mBars[kFileBar];
    if (!bar)
        return;
    plat::TwRemoveAllVars(bar);
    const int mode = CurrentMode();

    AddFileEntries(bar, mode);
    AddSeparator(bar, "");
    const plat::TwType modes = DefineEnum("EditorModeType", {{4, "PLAY"}, {0, "GAME"}, {1, "PAUSE"}, {2, "STOP"}});
    AddEditorVarCB(bar, mode, "Editor Mode", modes, SetModeCB, GetModeCB, this, "", false);
    const plat::TwType views = DefineEnum("CameraModeType", {{0, "Perspective"}, {1, "Orthographic"}});
    // The bar writes straight into mViewMode with no callback, so whatever depends on the view
    // mode has to read that field.
    plat::TwAddVarRW(bar, "View Mode", views, &mViewMode, " keyIncr='q'");
    const plat::TwType directions = DefineEnum("ViewDirecType", {{kViewFree, "Free"},
                                                                 {kViewFront, "Front"},
                                                                 {kViewBack, "Back"},
                                                                 {kViewTop, "Top"},
                                                                 {kViewBottom, "Bottom"},
                                                                 {kViewLeft, "Left"},
                                                                 {kViewRight, "Right"}});
    AddEditorVarCB(bar, mode, "View", directions, SetViewCB, GetViewCB, this, "keyIncr=o", false);
    // The client data is null because both Sleep callbacks reach the physics manager through the
    // System instance.
    AddEditorVarCB(bar, mode, "Sleep", plat::TW_TYPE_FLOAT, SetSleep, GetSleep, nullptr, "min=0.0", false);
    plat::TwAddButton(bar, "Toggle Fog", ToggleFogButton, this, "");

    AddSeparator(bar, "group='Flocking'");
    plat::TwAddVarRW(bar, "", plat::TW_TYPE_BOOLCPP, &FlockingComponent::sSlerp, "label='Slerp' group='Flocking'");
    // Pairs a static setting with its definition text. The variables are added without a name, so
    // the label in the definition is the text shown. These are statics of FlockingComponent, so an
    // edit is shared by whatever reads them and is not kept per object.
    const struct
    {
        float* value;
        const char* definition;
    } flocking[] = {
        {&FlockingComponent::sMaxForceSq, "label='Max Force Sq' group='Flocking'"},
        {&FlockingComponent::sSeekStrength, "label='Seek STR' group='Flocking'"},
        {&FlockingComponent::sCohesionMultiplier, "label='Cohesion' group='Flocking'"},
        {&FlockingComponent::sSeparationMultiplier, "label='Seperation' group='Flocking'"},
        {&FlockingComponent::sAlignmentMultiplier, "label='Alignment' group='Flocking'"},
        {&FlockingComponent::sRadius, "label='Radius' group='Flocking'"},
        {&FlockingComponent::sMaxSpeed, "label='Max Speed' group='Flocking'"},
    };
    for (const auto& entry : flocking)
        plat::TwAddVarRW(bar, "", plat::TW_TYPE_FLOAT, entry.value, entry.definition);

    // "Radius" appears under Flocking too; the group and the separate static tell the two apart.
    AddSeparator(bar, "group='Wandering'");
    const struct
    {
        float* value;
        const char* definition;
    } wandering[] = {
        {&FlockingComponent::sWanderRadius, "label='Radius' group='Wandering' step=0.1f"},
        {&FlockingComponent::sWanderDistance, "label='Distance' group='Wandering' step=0.1f"},
        {&FlockingComponent::sWanderJitter, "label='Jitter' group='Wandering' step=0.1f"},
        {&FlockingComponent::sWanderMultiplier, "label='Multiplier' group='Wandering' step=0.1f"},
    };
    for (const auto& entry : wandering)
        plat::TwAddVarRW(bar, "", plat::TW_TYPE_FLOAT, entry.value, entry.definition);

    AddLevelSettings(bar, mode);
}

// Offers the known object names as a list and ties the two buttons to the name chosen. Unlike the
// File and Create bars it does not clear the bar first, so it expects a freshly made one, as
// RebuildBars provides.
void LevelEditor::BuildSearchBar()
{
    plat::TwBar* bar = mBars[kSearchBar];
    if (!bar)
        return;
    // Without an object manager the names from the previous build stay in the list.
    if (nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager)
        mNamedObjects = objects->GetObjectNames();
    // The enumeration values are positions in mNamedObjects, which GetSearch and SetSearch rely
    // on. If the list is changed, the enumeration has to be defined again or a choice would pick
    // the wrong name.
    const plat::TwType names = DefineEnumFromList(nullptr, "AvailableNamedObjects", mNamedObjects);
    plat::TwAddVarCB(bar, "Search", names, SetSearch, GetSearch, this, "");
    // A rebuild puts the search back on the first name, whatever was chosen before. With no names,
    // the old text stays.
    if (!mNamedObjects.empty())
        mSearchName = mNamedObjects.front();
    plat::TwAddButton(bar, "Select Object", SearchNextButton, this, "");
    plat::TwAddButton(bar, "Select All Object", SelectAllButton, this, "");
}

void LevelEditor::BuildGizmoSettingBar()
{
    plat::TwBar* bar = mBars[kGizmoSettingBar];
    if (!bar)
        return;
    const plat::TwType spaces = DefineEnum("GizmoModeType", {{0, "World"}, {1, "Local"}});
    plat::TwAddVarRW(bar, "Mode", spaces, &mGizmoSpace, " keyIncr='TAB'");
    // Entries stand in display order and carry their own values, so Scaling is listed second but
    // stored as 2.
    const plat::TwType types = DefineEnum("GizmoTypeType", {{0, "Translation"}, {2, "Scaling"}, {1, "Rotation"}});
    plat::TwAddVarCB(bar, "Type", types, SetGizmoTypeCB, GetGizmoTypeCB, this, "");
    // The locks and snaps are written directly into the editor's members, so the editor must
    // outlive the bar.
    plat::TwAddVarRW(bar, "Lock Selection", plat::TW_TYPE_BOOLCPP, &mLockSelection, "keyIncr=i");
    plat::TwAddVarRW(bar, "Lock X", plat::TW_TYPE_BOOLCPP, &mLockX, "keyIncr=t");
    plat::TwAddVarRW(bar, "Lock Y", plat::TW_TYPE_BOOLCPP, &mLockY, "keyIncr=y");
    plat::TwAddVarRW(bar, "Lock Z", plat::TW_TYPE_BOOLCPP, &mLockZ, "keyIncr=u");
    // The minimum of .5 keeps the bar from setting a snap step of zero or less; rotation is also
    // capped at 180.
    plat::TwAddVarRW(bar, "Snap Pos", plat::TW_TYPE_FLOAT, &mSnapPosition, "precision=2 min=.5");
    plat::TwAddVarRW(bar, "Snap Scale", plat::TW_TYPE_FLOAT, &mSnapScale, "precision=2 min=.5");
    plat::TwAddVarRW(bar, "Snap Rot", plat::TW_TYPE_FLOAT, &mSnapRotation, "precision=2 min=.5 max =180");
}

// Hides the fog by moving both distances to kFogOutOfSight, and brings it back from mSavedFogNear
// and mSavedFogFar, which are read but not written here. The flag flips even without a graphics
// manager, so the next call takes the other branch either way.
void LevelEditor::ToggleFog()
{
    nox::GraphicsManager* graphics = nox::System::Instance()->mGraphicsManager;
    if (mFogDisabled)
    {
        mFogDisabled = false;
        if (graphics)
        {
            graphics->mFogNear = mSavedFogNear;
            graphics->mFogFar = mSavedFogFar;
        }
        return;
    }
    mFogDisabled = true;
    if (graphics)
    {
        graphics->mFogNear = LevelEditor::kFogOutOfSight;
        graphics->mFogFar = LevelEditor::kFogOutOfSight;
    }
}
