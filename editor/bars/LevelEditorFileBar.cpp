// The File bar's file commands and level settings: the level list, the save and prefab
// names, the global ambient and fog colours, and the level's skyboxes.
#include "core/Assert.h"
#include "core/PathManager.h"
#include "core/ResourceManager.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "game/states/GameplayState.h"
#include "game/states/SkyboxDescription.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/Skybox.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

// The client data of one skybox's variables: its place in the gameplay state's list of
// descriptions and in the renderer's list of skyboxes, which stay in the same order.
struct SkyboxBinding
{
    // The editor is borrowed, not owned. The binding itself belongs to the editor's
    // mSkyboxBindings and is freed in ClearSkyboxBindings.
    LevelEditor* mEditor;
    int mIndex;
};

namespace
{
// The template level's name, lower-cased.
const char kTemplateLevel[] = "level_empty.xml";

nox::System* Sys()
{
    return nox::System::Instance();
}

LevelEditor& Editor(void* clientData)
{
    return *static_cast<LevelEditor*>(clientData);
}

// Takes the text by copy, so the caller's string keeps its case. The cast to unsigned char is
// needed because tolower is undefined for negative values, which a plain char can hold for bytes
// above 127.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Scales an axis to length 1 for display: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero
// axis is returned as it is, since dividing by its length would give NaN.
glm::vec3 Normalised(const glm::vec3& axis)
{
    const float length = glm::length(axis);
    return length > 0.0f ? axis / length : axis;
}

// A skybox's description and renderer record, both null while the File bar waits to be
// rebuilt (the lists may have changed under the bar) or when the binding's index lies
// outside either list.
struct BoundSkybox
{
    // The three pointers are set together or not at all, so callers test `description` alone. The
    // last two point into vectors and hold only until those vectors grow or shrink, so a
    // BoundSkybox must not be kept beyond one callback.
    LevelEditor* editor = nullptr;
    SkyboxDescription* description = nullptr;
    nox::Skybox* skybox = nullptr;
};

// Resolves a variable's client data afresh on each call instead of storing element addresses,
// because adding or deleting a skybox moves the elements. An unresolved binding makes getters
// leave the bar's value untouched and setters do nothing.
BoundSkybox Bound(void* clientData)
{
    BoundSkybox bound;
    const SkyboxBinding* binding = static_cast<const SkyboxBinding*>(clientData);
    // A pending rebuild means the indices in the bindings may no longer match the lists, so even
    // an index that is in range is refused until the bar has been refilled.
    if (!binding || !binding->mEditor || binding->mEditor->mRebuildFileBarPending)
        return bound;
    GameplayState* state = binding->mEditor->GetState();
    nox::GraphicsManager* graphics = Sys()->mGraphicsManager;
    if (!state || !graphics || binding->mIndex < 0)
        return bound;
    const size_t index = static_cast<size_t>(binding->mIndex);
    // Both lists are checked because they can differ in length: AddSkybox adds a description even
    // when there is no graphics manager to take the matching record.
    if (index >= state->mSkyboxDescriptions.size() || index >= graphics->mSkyboxes.size())
        return bound;
    bound.editor = binding->mEditor;
    bound.description = &state->mSkyboxDescriptions[index];
    bound.skybox = &graphics->mSkyboxes[index];
    return bound;
}

void NewLevelButton(void* clientData)
{
    Editor(clientData).NewLevel();
}

void SaveLevelButton(void* clientData)
{
    Editor(clientData).SaveLevel(nullptr, false);
}

void SavePrefabButton(void* clientData)
{
    Editor(clientData).SavePrefabXML();
}

void GetSaveName(void* value, void*)
{
    // The destination string belongs to the bar library, so the text is copied by the library's
    // own function and not by plain assignment, which could allocate in one module and free in
    // another.
    plat::TwCopyStdStringToLibrary(*static_cast<std::string*>(value), LevelEditor::sSaveFileName);
}

void SetSaveName(const void* value, void*)
{
    LevelEditor::sSaveFileName = *static_cast<const std::string*>(value);
}

void GetLoadedLevel(void* value, void* clientData)
{
    *static_cast<int*>(value) = Editor(clientData).mLoadedLevelIndex;
}

// The value is a position in the list made by BuildLevelList, so choosing an entry starts a load
// at once.
void SetLoadedLevel(const void* value, void* clientData)
{
    Editor(clientData).LoadLevel(*static_cast<const int*>(value));
}

void GetAmbient(void* value, void*)
{
    if (const nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
        *static_cast<nox::Color*>(value) = graphics->mGlobalAmbient;
}

void SetAmbient(const void* value, void* clientData)
{
    // The undo step is pushed while the old colour is still in place; the setters below keep the
    // same order, and a new one must too.
    Editor(clientData).mUndoStack.PushBarEdit();
    if (nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
        graphics->mGlobalAmbient = *static_cast<const nox::Color*>(value);
}

void GetFogColor(void* value, void*)
{
    if (const nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
        *static_cast<nox::Color*>(value) = graphics->mFogColor;
}

void SetFogColor(const void* value, void* clientData)
{
    Editor(clientData).mUndoStack.PushBarEdit();
    if (nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
        graphics->mFogColor = *static_cast<const nox::Color*>(value);
}

void AddSkyboxButton(void* clientData)
{
    Editor(clientData).AddSkybox();
}

void GetSkyColor(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<nox::Color*>(value) = b.description->mColor;
}

// Writes the colour to both records: the description, which the getter reads back, and the
// renderer's skybox, which is what gets drawn. The setters below follow the same pattern, since a
// change to one record alone would leave the bar and the scene apart.
void SetSkyColor(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.skybox->mColor = b.description->mColor = *static_cast<const nox::Color*>(value);
    }
}

void GetInitialAxis(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<glm::vec3*>(value) = Normalised(b.description->mInitialAxis);
}

// Stores the axis as given; GetInitialAxis brings it to unit length on the way back to the bar.
void SetInitialAxis(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.description->mInitialAxis = *static_cast<const glm::vec3*>(value);
        // The orientation is derived from the axis and angle in the description, so it must be
        // recomputed after the axis is stored and before it is copied to the renderer's record.
        b.description->UpdateInitialOrientation();
        b.skybox->mInitialOrientation = b.description->mInitialOrientation;
        // Needs no null test, because Bound yields a description only when the graphics manager
        // exists.
        Sys()->mGraphicsManager->UpdateSkyboxes();
    }
}

void GetInitialAngle(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<float*>(value) = b.description->mInitialAngle;
}

void SetInitialAngle(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.description->mInitialAngle = *static_cast<const float*>(value);
        // What is shown follows at the renderer's next skybox update.
        b.description->UpdateInitialOrientation();
        b.skybox->mInitialOrientation = b.description->mInitialOrientation;
    }
}

void GetAnimatedAxis(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<glm::vec3*>(value) = Normalised(b.description->mRotationAxis);
}

// The rotation axis goes to both records as it is, with no orientation to recompute, and the
// renderer is then asked to update its skyboxes.
void SetAnimatedAxis(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.skybox->mAxis = b.description->mRotationAxis = *static_cast<const glm::vec3*>(value);
        Sys()->mGraphicsManager->UpdateSkyboxes();
    }
}

void GetSpeed(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<float*>(value) = b.description->mRotationSpeed;
}

void SetSpeed(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.skybox->mSpeed = b.description->mRotationSpeed = *static_cast<const float*>(value);
    }
}

// The component is a template argument because a callback's client data already carries the
// binding and has no room for an index. GetScale<1>, for one, reads the Y scale.
template <int C> void GetScale(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<float*>(value) = b.description->mScale[C];
}

template <int C> void SetScale(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.skybox->mScale[C] = b.description->mScale[C] = *static_cast<const float*>(value);
    }
}

void GetBlendMode(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<int*>(value) = b.description->mBlendMode;
}

void SetBlendMode(const void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
    {
        b.editor->mUndoStack.PushBarEdit();
        b.skybox->mBlendingMode = b.description->mBlendMode = *static_cast<const int*>(value);
    }
}

// The position of `name` in the list; a name the folder does not hold joins the list and
// its enumeration rather than being refused.
int ListPosition(std::vector<std::string>& list, const std::string& name, const char* enumName)
{
    const auto found = std::find(list.begin(), list.end(), name);
    if (found != list.end())
        return static_cast<int>(found - list.begin());
    list.push_back(name);
    // The returned type is not used; the added entry reaches the variable through the
    // enumeration's name, so `enumName` must be the one BuildSkyboxGroup used for that variable.
    DefineEnumFromList(nullptr, enumName, list);
    return static_cast<int>(list.size()) - 1;
}

// The list entry at `value`, or null outside the list.
const std::string* ListEntry(const std::vector<std::string>& list, const void* value)
{
    const int index = *static_cast<const int*>(value);
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void GetMesh(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<int*>(value) = ListPosition(b.editor->mMeshNames, b.description->mMesh, "AvailableMesh");
}

void SetMesh(const void* value, void* clientData)
{
    const BoundSkybox b = Bound(clientData);
    // The name is resolved before anything is changed, so a position outside the list, such as
    // that of "None" for an empty folder, leaves no undo step behind.
    const std::string* name = b.description ? ListEntry(b.editor->mMeshNames, value) : nullptr;
    if (!name)
        return;
    b.editor->mUndoStack.PushBarEdit();
    b.description->mMesh = *name;
    // Without a mesh manager the description still takes the new name, while the renderer's skybox
    // keeps its present mesh.
    if (nox::MeshManager* meshes = Sys()->mMeshManager)
        b.skybox->mMesh = meshes->GetResource(*name);
}

void GetMaterial(void* value, void* clientData)
{
    if (const BoundSkybox b = Bound(clientData); b.description)
        *static_cast<int*>(value) =
            ListPosition(b.editor->mMaterialNames, b.description->mMaterial, "AvailableMaterial");
}

// Works as SetMesh does: the name is stored in the description and the loaded resource in the
// renderer's record.
void SetMaterial(const void* value, void* clientData)
{
    const BoundSkybox b = Bound(clientData);
    const std::string* name = b.description ? ListEntry(b.editor->mMaterialNames, value) : nullptr;
    if (!name)
        return;
    b.editor->mUndoStack.PushBarEdit();
    b.description->mMaterial = *name;
    if (nox::MaterialManager* materials = Sys()->mMaterialManager)
        b.skybox->mMaterial = materials->GetResource(*name);
}

// Removes the skybox from both lists at the same index, which keeps them in step. The bar still
// holds bindings made for the old lists: after deleting the first of three, the binding with index
// 1 would reach what used to be the third. The pending flag keeps Bound from using them until the
// bar is rebuilt.
void DeleteSkyboxButton(void* clientData)
{
    const BoundSkybox b = Bound(clientData);
    if (!b.description)
        return;
    // The index is taken from the binding because `b.skybox` and `b.description` stop being usable
    // once the elements are erased. `b.editor` is not an element of either list, so it stays good
    // to the end.
    const int index = static_cast<const SkyboxBinding*>(clientData)->mIndex;
    b.editor->mUndoStack.PushBarEdit();
    std::vector<nox::Skybox>& skyboxes = Sys()->mGraphicsManager->mSkyboxes;
    skyboxes.erase(skyboxes.begin() + index);
    std::vector<SkyboxDescription>& descriptions = b.editor->GetState()->mSkyboxDescriptions;
    descriptions.erase(descriptions.begin() + index);
    b.editor->mRebuildFileBarPending = true;
}
} // namespace

// Fills mLevelFiles, finds the running level in it and returns the enumeration of its entries. If
// no file matches, mLoadedLevelIndex and the save name stay as they were.
plat::TwType LevelEditor::BuildLevelList()
{
    // Every file of the folder, the saves' backups ("<name>.bak<n>") among them: choosing one
    // opens the old copy.
    nox::ListFiles(nox::PathManager::Instance()->GetPath(NOX_PATH_LEVELS, ""), mLevelFiles, "*");
    // The folder's names keep their case, so that the level chosen is the file on disk; the
    // running level is found among them by a lower-cased comparison.
    const std::string running = Lower(mLevelName);
    for (size_t i = 0; i < mLevelFiles.size(); ++i)
    {
        const std::string listed = Lower(mLevelFiles[i]);
        if (listed != running)
            continue;
        mLoadedLevelIndex = static_cast<int>(i);
        // A pending request to keep the save name suppresses this one update. For the template
        // level the name offered is sNewLevelName, so the template's own name is not put forward
        // for the next save.
        if (!mKeepSaveNamePending)
            sSaveFileName = listed == kTemplateLevel ? sNewLevelName : mLevelFiles[i];
        break;
    }
    // The request covers a single build and is cleared whether or not the level was found.
    mKeepSaveNamePending = false;
    plat::TwType type = plat::TW_TYPE_UNDEF;
    DefineEnumFromList(&type, "AvailableFileType", mLevelFiles);
    return type;
}

// Adds the file commands that suit the mode. Creating, saving and choosing a level are offered in
// all modes, while the editable file name and the prefab entries appear in Stop mode alone.
void LevelEditor::AddFileEntries(plat::TwBar* bar, int mode)
{
    const bool stop = mode == kStopMode;
    plat::TwAddButton(bar, "Create New Level", NewLevelButton, this, "key=CTRL+n");
    if (stop)
        plat::TwAddVarCB(bar, "Filename", plat::TW_TYPE_STDSTRING, SetSaveName, GetSaveName, this, "group=Save");
    plat::TwAddButton(bar, "Save Level", SaveLevelButton, this, "group=Save key=CTRL+s");
    // Must precede the "Loaded Level" variable, since it supplies that variable's type and sets
    // the position GetLoadedLevel reports. The file name field above may come earlier because its
    // getter reads sSaveFileName each time it is asked.
    const plat::TwType levels = BuildLevelList();
    plat::TwAddVarCB(bar, "Loaded Level", levels, SetLoadedLevel, GetLoadedLevel, this, "");
    if (!stop)
        return;
    AddSeparator(bar, "");
    plat::TwAddVarRW(bar, "Prefab Name", plat::TW_TYPE_STDSTRING, &mPrefabName, "group=Prefab");
    plat::TwAddButton(bar, "Save Prefab", SavePrefabButton, this, "key=CTRL+d group=Prefab");
}

// Outside Stop mode nothing is added and BuildSkyboxGroup does not run, so bindings from an
// earlier Stop build can stay allocated. No variable uses them by then, as BuildFileBar has
// already cleared the bar.
void LevelEditor::AddLevelSettings(plat::TwBar* bar, int mode)
{
    if (mode != kStopMode)
        return;
    AddSeparator(bar, "group='Level Setting'");
    plat::TwAddVarCB(bar, "Global Ambient", plat::TW_TYPE_COLOR32, SetAmbient, GetAmbient, this,
                     "group='Level Setting' coloralpha=true");
    plat::TwAddVarCB(bar, "Fog Color", plat::TW_TYPE_COLOR32, SetFogColor, GetFogColor, this,
                     "group='Level Setting' coloralpha=true");
    BuildSkyboxGroup();
}

// Adds one block of variables per skybox, nested in groups, all sharing one heap-allocated binding
// as client data. It expects the bar's former variables to be gone, because the first step deletes
// the bindings they pointed to.
void LevelEditor::BuildSkyboxGroup()
{
    ClearSkyboxBindings();
    plat::TwBar* bar = mBars[kFileBar];
    if (!bar || !mState)
        return;
    plat::TwAddButton(bar, "Add Skybox", AddSkyboxButton, this, "group=Skybox");
    const std::string meshFolder = nox::PathManager::Instance()->GetPath(NOX_PATH_MESHES, "");
    const std::string materialFolder = nox::PathManager::Instance()->GetPath(NOX_PATH_MATERIALS, "");
    // These values go straight into the blend mode of both records, so the numbers here must agree
    // with the renderer's.
    const plat::TwType blendModes =
        DefineEnumFromPairs("BlendModeEnum", {{0, "NOX_BM_NORMAL"}, {1, "NOX_BM_ADD"}, {2, "NOX_BM_SUB"}});
    for (size_t i = 0; i < mState->mSkyboxDescriptions.size(); ++i)
    {
        // Group names have to differ within the bar, so `blanks` adds one space per earlier
        // skybox. For i = 1 the names are "Skybox #2" and "Initial Rot " with one trailing space:
        // on screen it looks like the first skybox's group, yet it is a separate one.
        const std::string n = std::to_string(i + 1);
        const std::string blanks(i, ' ');
        const std::string g = "group='Skybox #" + n + "' ";
        const std::string r1 = "'Initial Rot" + blanks + "' ";
        const std::string r2 = "'Animated Rot" + blanks + "' ";
        const std::string r3 = "'Scale" + blanks + "' ";

        AddSeparator(bar, g);
        // The variables keep this address, so the binding is allocated on its own; if the vector
        // held the objects themselves, its growth would move them.
        SkyboxBinding* binding = new SkyboxBinding{this, static_cast<int>(i)};
        mSkyboxBindings.push_back(binding);

        plat::TwAddVarCB(bar, "", plat::TW_TYPE_COLOR32, SetSkyColor, GetSkyColor, binding,
                         (g + "label='Color' coloralpha=true").c_str());
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_DIR3F, SetInitialAxis, GetInitialAxis, binding,
                         ("group=" + r1 + "label='Axis Angle'").c_str());
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetInitialAngle, GetInitialAngle, binding,
                         ("group=" + r1 + "label='Angle' step=0.1 min=-359 max=359").c_str());
        // Nests the rotation group inside the skybox's own group. It comes after the variables,
        // because the group exists once a variable has named it. "File/" is the bar's name as
        // given in RebuildBars and must change with it.
        plat::TwDefine(("File/" + r1 + g).c_str());
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_DIR3F, SetAnimatedAxis, GetAnimatedAxis, binding,
                         ("group=" + r2 + "label='Axis Angle'").c_str());
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetSpeed, GetSpeed, binding,
                         ("group=" + r2 + "label='Speed' step=0.00001").c_str());
        plat::TwDefine(("File/" + r2 + g).c_str());

        // The mesh and material lists are shared by all skyboxes through the editor, and the
        // enumerations are defined again under the same names on each pass.
        nox::ListFiles(meshFolder, mMeshNames, "*.NOXModel");
        plat::TwType meshes = plat::TW_TYPE_UNDEF;
        DefineEnumFromList(&meshes, "AvailableMesh", mMeshNames);
        plat::TwAddVarCB(bar, "", meshes, SetMesh, GetMesh, binding, (g + "label='Mesh'").c_str());
        nox::ListFiles(materialFolder, mMaterialNames, "*.xml");
        plat::TwType materials = plat::TW_TYPE_UNDEF;
        DefineEnumFromList(&materials, "AvailableMaterial", mMaterialNames);
        plat::TwAddVarCB(bar, "", materials, SetMaterial, GetMaterial, binding, (g + "label='Material'").c_str());

        // The three components are separate variables, each with its own instance of the callback
        // templates, and are moved as one group into the skybox by the define below.
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetScale<0>, GetScale<0>, binding,
                         ("group=" + r3 + "label='X'").c_str());
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetScale<1>, GetScale<1>, binding,
                         ("group=" + r3 + "label='Y'").c_str());
        plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetScale<2>, GetScale<2>, binding,
                         ("group=" + r3 + "label='Z'").c_str());
        plat::TwDefine(("File/" + r3 + g).c_str());
        plat::TwAddVarCB(bar, "", blendModes, SetBlendMode, GetBlendMode, binding, (g + "label='Blend Mode'").c_str());
        plat::TwAddButton(bar, "", DeleteSkyboxButton, binding, ("group=" + r3 + "label='Delete'").c_str());
        // Puts this skybox's group under the common "Skybox" group, the one the "Add Skybox"
        // button created by naming it.
        plat::TwDefine(("File/'Skybox #" + n + "' group='Skybox'").c_str());
        plat::TwDefine("File/'Skybox' opened=false");
    }
}

// Appends a default description and a renderer record built from it. Both go to the end of their
// lists, so the new skybox has the same index in each, as SkyboxBinding requires.
void LevelEditor::AddSkybox()
{
    if (!mState)
        return;
    SkyboxDescription sky;
    mState->mSkyboxDescriptions.push_back(sky);
    if (nox::GraphicsManager* graphics = Sys()->mGraphicsManager)
    {
        // A missing manager gives a null mesh or material, and the record is still added so that
        // the two lists keep the same length.
        nox::Mesh* mesh = Sys()->mMeshManager ? Sys()->mMeshManager->GetResource(sky.mMesh) : nullptr;
        nox::Material* material =
            Sys()->mMaterialManager ? Sys()->mMaterialManager->GetResource(sky.mMaterial) : nullptr;
        graphics->mSkyboxes.emplace_back(mesh, material, sky.mScale, sky.mMultiplier, sky.mInitialOrientation,
                                         sky.mRotationAxis, sky.mRotationSpeed, sky.mColor, sky.mBlendMode);
    }
    // The new skybox has no variables or binding yet, so the bar needs refilling. Until then Bound
    // refuses the existing bindings as well.
    mRebuildFileBarPending = true;
}

// Frees the bindings and empties the list, so a second call does nothing. It must run when no
// variable of the bar still holds one of them as client data.
void LevelEditor::ClearSkyboxBindings()
{
    for (SkyboxBinding* binding : mSkyboxBindings)
        delete binding;
    mSkyboxBindings.clear();
}
