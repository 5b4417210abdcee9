// The Spawner inspector: its switches, what it spawns (an object file or a named object),
// its batch size, rate and limit, and where and how fast its objects start: the offset box
// in two collapsed groups and the velocity in a group of the bar's own.
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"
#include "game/spawning/SpawnerComponent.h"

#include <algorithm>

namespace
{
// The position of the shown spawner's object file in the editor's object list; nothing
// when the name is not there.
void GetObjectXmlChoice(void* value, void* clientData)
{
    // The client data is the editor, not a spawner, so the row follows whatever object is selected
    // when the bar asks for a value.
    const LevelEditor& editor = *static_cast<const LevelEditor*>(clientData);
    const nox::GameObjectHandle shown = editor.GetSelectedObject();
    // The handle may no longer lead to an object; returning here leaves the caller's value
    // untouched, as the other early exits do.
    if (!shown.Resolve())
        return;
    const auto* spawner = shown->FindComponent<SpawnerComponent>();
    if (!spawner)
        return;
    // The match is on the whole string, so the spawner's name must be written just as it is in the
    // list. A match on the third entry gives the index 2.
    const auto found = std::find(editor.mObjectFiles.begin(), editor.mObjectFiles.end(), spawner->GetObjectXML());
    if (found != editor.mObjectFiles.end())
        *static_cast<int*>(value) = static_cast<int>(found - editor.mObjectFiles.begin());
}

// Makes the binding for one component of a vector field, shared by the two offset corners and the
// velocity. The field and axis are template arguments, so the lambdas need no captures; axis must
// be 0, 1 or 2.
template <int axis, glm::vec3 SpawnerComponent::*field> Data<float, SpawnerComponent>* Axis()
{
    return new Data<float, SpawnerComponent>([](SpawnerComponent& c) { return (c.*field)[axis]; },
                                             [](SpawnerComponent& c, const float& v) { (c.*field)[axis] = v; });
}
} // namespace

// Adds the rows in the order they appear, then arranges the offset groups. The switches and the
// spawn name go through the spawner's accessors, the plain numbers are bound to fields, and the
// vectors are split into one row per axis.
void SpawnerInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = SpawnerComponent;
    using Bool = Data<bool, C>;
    AddDataVar(bar, "Spawner Active", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               new Bool(&C::IsActive, &C::SetActive));
    AddDataVar(bar, "Destroy Earlier Spawn", plat::TW_TYPE_BOOLCPP, mGroupDefine + " true='True' false='False'",
               mEditor, false, new Bool(&C::IsDestroyEarlierSpawn, &C::SetDestroyEarlierSpawn));
    // The entries come from mObjectFiles, the same list GetObjectXmlChoice searches, so an index
    // means the same file in both. The list is used as it stands and is not read again here.
    AddEditorEnumVar(bar, LevelEditor::CurrentMode(), "ObjectXML", SetObjectXmlCB, GetObjectXmlChoice, mEditor,
                     mGroupDefine, "AvailableObjects", mEditor->mObjectFiles, false);
    // Text goes through AddStringVar, which is given the setter and getter directly instead of a
    // Data object.
    AddStringVar<C>(bar, "Object Spawn Name", &C::SetObjectSpawnName, &C::GetObjectSpawnName, mGroupDefine, mEditor,
                    false);

    AddDataVar(bar, "Amount per Spawn", plat::TW_TYPE_UINT32, mGroupDefine, mEditor, false, FieldBinding(&C::mAmount));
    AddDataVar(bar, "Spawn Rate", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.1", mEditor, false,
               FieldBinding(&C::mRate));
    AddDataVar(bar, "Initial Timer", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false,
               FieldBinding(&C::mInitialTimer));
    AddDataVar(bar, "Max Alive", plat::TW_TYPE_UINT32, mGroupDefine, mEditor, false, FieldBinding(&C::mMaxAlive));
    AddDataVar(bar, "Current Timer", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false,
               FieldBinding(&C::mSpawnTimer, false));
    // The two corners of the offset box are edited independently: each row writes one number, and
    // no row adjusts the opposite corner.
    AddDataVar(bar, "Spawn Min Offset X", plat::TW_TYPE_FLOAT, "group='SpawnMinOffset'", mEditor, false,
               Axis<0, &C::mSpawnPosMin>());
    AddDataVar(bar, "Spawn Min Offset Y", plat::TW_TYPE_FLOAT, "group='SpawnMinOffset'", mEditor, false,
               Axis<1, &C::mSpawnPosMin>());
    AddDataVar(bar, "Spawn Min Offset Z", plat::TW_TYPE_FLOAT, "group='SpawnMinOffset'", mEditor, false,
               Axis<2, &C::mSpawnPosMin>());
    AddDataVar(bar, "Spawn Max Offset X", plat::TW_TYPE_FLOAT, "group='SpawnMaxOffset'", mEditor, false,
               Axis<0, &C::mSpawnPosMax>());
    AddDataVar(bar, "Spawn Max Offset Y", plat::TW_TYPE_FLOAT, "group='SpawnMaxOffset'", mEditor, false,
               Axis<1, &C::mSpawnPosMax>());
    AddDataVar(bar, "Spawn Max Offset Z", plat::TW_TYPE_FLOAT, "group='SpawnMaxOffset'", mEditor, false,
               Axis<2, &C::mSpawnPosMax>());
    // The velocity rows reuse the Axis template with another field. Their group is not mentioned
    // in the definitions below, so it is neither nested nor closed by this method.
    AddDataVar(bar, "Spawn Velocity X", plat::TW_TYPE_FLOAT, "group='SpawnVel'", mEditor, false,
               Axis<0, &C::mSpawnVel>());
    AddDataVar(bar, "Spawn Velocity Y", plat::TW_TYPE_FLOAT, "group='SpawnVel'", mEditor, false,
               Axis<1, &C::mSpawnVel>());
    AddDataVar(bar, "Spawn Velocity Z", plat::TW_TYPE_FLOAT, "group='SpawnVel'", mEditor, false,
               Axis<2, &C::mSpawnVel>());
    // The rows above must come first, since they create both offset groups. Each is then moved
    // under the inspector's group and starts closed, which keeps six seldom needed rows out of the
    // way.
    plat::TwDefine((" ObjectInformation/SpawnMaxOffset " + mGroupDefine + " opened=false").c_str());
    plat::TwDefine((" ObjectInformation/SpawnMinOffset " + mGroupDefine + " opened=false").c_str());
}
