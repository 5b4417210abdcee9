// The ObjectInformation bar (the shown object's archetype, name, a relative uniform scale and
// its inspector groups) and the X, Y, Z of the Position, Rotation and Scale bars. Edits apply
// to every object of the active selection, after one undo snapshot.
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/Inspector.h"
#include "editor/inspectors/InspectorActions.h"
#include "game/GameEnums.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <algorithm>
#include <glm/ext/quaternion_float.hpp>
#include <glm/ext/quaternion_geometric.hpp>

#include <cmath>
#include <sstream>

namespace
{
const float kDegreesPerRadian = 57.295776f;
const float kRadiansPerDegree = 0.017453292f;

// Each callback variable registered below passes the LevelEditor pointer itself as its client
// data, and this cast relies on it.
LevelEditor& Editor(void* clientData)
{
    return *static_cast<LevelEditor*>(clientData);
}

// The shown object, or null when its handle does not resolve.
nox::GameObject* Shown(const LevelEditor& editor)
{
    const nox::GameObjectHandle shown = editor.GetSelectedObject();
    return shown.Resolve() ? shown.operator->() : nullptr;
}

// Calls `change` on every live object of the selection, then lets the shown object's
// attachments follow its new transform.
template <class Change> void ForEachSelected(LevelEditor& editor, nox::GameObject& shown, Change change)
{
    nox::GameObjectGroup selection(editor.GetActiveSelection());
    selection.Purge();
    for (const auto& entry : selection.mHandles)
    {
        const nox::GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        nox::GameObject& object = *handle.operator->();
        change(object);
        // A change may write mPosition or mOrientation directly, so both cached matrices are
        // marked stale. This comes after the change and before the attachment update, which could
        // otherwise use the old transform.
        object.mWorldMatrixValid = 0;
        object.mInvWorldMatrixValid = 0;
        if (nox::AttachmentComponent* attachment = shown.mAttachmentComponent)
        {
            attachment->UpdateLocalMatrix();
            attachment->UpdateAttachments();
        }
    }
}

// With no shown object the destination is left as it was. The library's own function makes the
// copy because the string being filled belongs to the library.
void GetNameCB(void* value, void* clientData)
{
    if (const nox::GameObject* shown = Shown(Editor(clientData)))
        plat::TwCopyStdStringToLibrary(*static_cast<std::string*>(value), shown->GetName());
}

void SetNameCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    const std::string& name = *static_cast<const std::string*>(value);
    // The one hero keeps its name to itself.
    if (!Shown(editor) || name == "Hero")
        return;
    PushUndoIfSelected(editor);
    nox::GameObjectGroup selection(editor.GetActiveSelection());
    selection.Purge();
    for (const auto& entry : selection.mHandles)
        if (entry.second.IsValid())
            entry.second->SetName(name);
    // The names are read after the loop, so that the list behind the AvailableNamedObjects enum
    // can take in the new name.
    if (nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager)
        editor.mNamedObjects = objects->GetObjectNames();
    DefineEnumFromList(nullptr, "AvailableNamedObjects", editor.mNamedObjects);
}

// Always reads 0, because the field takes a step to apply and does not show the object's scale.
void GetUniformScaleCB(void* value, void*)
{
    *static_cast<float*>(value) = 0.0f;
}

// The amount added is the difference between this entry and the one before it. Both start at 0
// when the bar is built, so entering 2 adds 2 to each axis, and entering 3 next adds 1 more.
void SetUniformScaleCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    nox::GameObject* shown = Shown(editor);
    if (!shown)
        return;
    editor.mPreviousUniformScale = editor.mUniformScale;
    editor.mUniformScale = *static_cast<const float*>(value);
    const float delta = editor.mUniformScale - editor.mPreviousUniformScale;
    PushUndoIfSelected(editor);
    // Worked out once, before the loop, since the shown object may itself be in the selection.
    // Every selected object takes this result, not its own scale plus delta: a shown scale of (1,
    // 2, 3) and a delta of 0.5 give (1.5, 2.5, 3.5) for all.
    const glm::vec3 scale = shown->mScale + glm::vec3(delta);
    ForEachSelected(editor, *shown, [&scale](nox::GameObject& object) { object.SetScale(scale); });
}

// The transform variables: which bar and which axis.
enum class Transform
{
    Position,
    Rotation,
    Scale
};

// The library calls a plain function with one client pointer, so the bar and the axis are fixed as
// template arguments. The axis indexes a glm vector, 0 for X to 2 for Z.
template <Transform kind, int axis> void GetTransformCB(void* value, void* clientData)
{
    const nox::GameObject* shown = Shown(Editor(clientData));
    if (!shown)
        return;
    float& out = *static_cast<float*>(value);
    if constexpr (kind == Transform::Position)
        out = shown->mPosition[axis];
    else if constexpr (kind == Transform::Scale)
        out = shown->mScale[axis];
    else
        out = EulerDegrees(shown->mOrientation)[axis];
}

template <Transform kind, int axis> void SetTransformCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    nox::GameObject* shown = Shown(editor);
    if (!shown)
        return;
    const float v = *static_cast<const float*>(value);
    PushUndoIfSelected(editor);
    // Position and scale edits replace one axis and leave each object its other two: 5 typed into
    // X turns positions (1, 2, 3) and (4, 0, 9) into (5, 2, 3) and (5, 0, 9).
    if constexpr (kind == Transform::Position)
        ForEachSelected(editor, *shown,
                        [v](nox::GameObject& object)
                        {
                            object.mPosition[axis] = v;
                            SyncControlPointHelper(nox::GameObjectHandle(object.GetID(), &object));
                        });
    else if constexpr (kind == Transform::Scale)
        ForEachSelected(editor, *shown,
                        [v](nox::GameObject& object)
                        {
                            glm::vec3 scale = object.mScale;
                            scale[axis] = v;
                            object.SetScale(scale);
                        });
    else
    {
        // The whole selection takes the shown object's orientation with the new angle.
        glm::vec3 angles = EulerDegrees(shown->mOrientation);
        // Only the edited angle is replaced: with (0, 30, 0) shown, 90 typed into X gives (90, 30,
        // 0). The quaternion is built before the loop, which may overwrite the shown object's
        // orientation.
        angles[axis] = v;
        const glm::quat orientation = QuaternionFromEulerDegrees(angles);
        ForEachSelected(editor, *shown, [&orientation](nox::GameObject& object) { object.mOrientation = orientation; });
    }
}

// A null bar is skipped. ShowTransformVariables addresses the variables by the names X, Y and Z,
// so the two must stay in step.
template <Transform kind> void AddAxes(plat::TwBar* bar, LevelEditor* editor, const char* definition)
{
    if (!bar)
        return;
    plat::TwAddVarCB(bar, "X", plat::TW_TYPE_FLOAT, SetTransformCB<kind, 0>, GetTransformCB<kind, 0>, editor,
                     definition);
    plat::TwAddVarCB(bar, "Y", plat::TW_TYPE_FLOAT, SetTransformCB<kind, 1>, GetTransformCB<kind, 1>, editor,
                     definition);
    plat::TwAddVarCB(bar, "Z", plat::TW_TYPE_FLOAT, SetTransformCB<kind, 2>, GetTransformCB<kind, 2>, editor,
                     definition);
}

// The enumerator name of a component type id.
std::string ComponentTypeName(u32 type)
{
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    if (!names)
        return std::to_string(type);
    // Ids up to 13 are looked up among the engine's types and higher ones among the game's, so an
    // engine type numbered past 13 would need this bound moved.
    return names->GetString(type > 13 ? "GAME_COMPONENT_TYPES" : "NOX_COMPONENT_TYPES", static_cast<s32>(type));
}
} // namespace

// Undoes QuaternionFromEulerDegrees. X and Z come back within -180 to 180 and Y within -90 to 90,
// so the angles can differ from those entered while meaning the same turn: (0, 100, 0) reads back
// as (180, 80, 180).
glm::vec3 EulerDegrees(const glm::quat& orientation)
{
    const float length = glm::length(orientation);
    // The negated test also catches a NaN length. Dividing by a zero, NaN or infinite length would
    // give no usable unit quaternion, so the angles are zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return glm::vec3(0.0f);
    const glm::quat q = orientation / length;
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    // Rounding can carry the sine of a quarter turn just past 1, and asin would give NaN.
    const float sinY = std::clamp(2.0f * (w * y - x * z), -1.0f, 1.0f);
    return glm::vec3(std::atan2(2.0f * (w * x + y * z), w * w - x * x - y * y + z * z) * kDegreesPerRadian,
                     std::asin(sinY) * kDegreesPerRadian,
                     std::atan2(2.0f * (w * z + x * y), w * w + x * x - y * y - z * z) * kDegreesPerRadian);
}

// Combines the three turns into one quaternion that turns about the fixed X axis first, then Y,
// then Z. EulerDegrees assumes the same order, so the two must change together. For (90, 0, 0) the
// half angle is 45 degrees, giving x and w of about 0.707 and y and z of 0.
glm::quat QuaternionFromEulerDegrees(const glm::vec3& degrees)
{
    const glm::vec3 half = degrees * (kRadiansPerDegree * 0.5f);
    const float sX = std::sin(half.x);
    const float cX = std::cos(half.x);
    const float sY = std::sin(half.y);
    const float cY = std::cos(half.y);
    const float sZ = std::sin(half.z);
    const float cZ = std::cos(half.z);
    const float x = sX * cY * cZ - cX * sY * sZ;
    const float y = sX * cY * sZ + cX * sY * cZ;
    const float z = cX * cY * sZ - sX * sY * cZ;
    const float w = cX * cY * cZ + sX * sY * sZ;
    // The glm constructor takes w first.
    return glm::quat(w, x, y, z);
}

// The pointer is nulled, so a second call finds no bar to delete. The editor owns the bindings,
// and clearing the list without deleting them would leak them.
void LevelEditor::DeleteObjectInformationBar()
{
    if (mObjectInformationBar)
        plat::TwDeleteBar(mObjectInformationBar);
    mObjectInformationBar = nullptr;
    for (BaseData* binding : mDataBindings)
        delete binding;
    mDataBindings.clear();
}

void LevelEditor::BuildObjectInformationBar(nox::GameObjectHandle shown)
{
    const int mode = CurrentMode();
    if (mode == kGameMode)
        return;
    // The previous bar and its bindings go first, so that only one bar carries this name.
    DeleteObjectInformationBar();

    mObjectInformationBar = plat::TwNewBar("ObjectInformation");
    const int height = mBarColumns.mRemainingHeight;
    const int width = mBarColumns.mClientWidth;
    std::ostringstream define;
    // The bar is a column 220 wide at the right edge, starting 105 from the top: a client width of
    // 1280 and a remaining height of 720 give size 220 by 615 at position 1060, 105.
    define << " ObjectInformation size='220 "
           << " " << height - 105 << "' "
           << " color='49 79 79' alpha=255 position="
           << " '" << width - 220 << " "
           << " 105' iconifiable=false movable=false   resizable=false";
    plat::TwDefine(define.str().c_str());
    if (mode == kPauseMode)
        plat::TwDefine(" 'ObjectInformation' color='255 165 0'");
    else if (mode == kPlayMode)
        plat::TwDefine(" 'ObjectInformation' color='128 128 128'");

    plat::TwAddVarRO(mObjectInformationBar, "Master", plat::TW_TYPE_STDSTRING, &mSelectedArchetypeName, "");
    plat::TwAddVarCB(mObjectInformationBar, "Name", plat::TW_TYPE_STDSTRING, SetNameCB, GetNameCB, this, "");
    plat::TwAddSeparator(mObjectInformationBar, "", "");
    plat::TwAddVarCB(mObjectInformationBar, "Uniform Scale", plat::TW_TYPE_FLOAT, SetUniformScaleCB, GetUniformScaleCB,
                     this, "group=Scale step=1.0");
    // Both go back to 0 so that the first entry for the newly shown object counts in full.
    mUniformScale = 0.0f;
    mPreviousUniformScale = 0.0f;
    BuildInspectorPanel(shown);
}

void LevelEditor::BuildInspectorPanel(nox::GameObjectHandle shown)
{
    if (!mObjectInformationBar || !shown.Resolve())
        return;
    nox::GameObject& object = *shown.operator->();
    std::vector<u32> types;
    for (const nox::GameObject::ComponentEntry& entry : object.GetComponents())
        types.push_back(entry.mType);

    nox::GameObjectGroup selection(GetActiveSelection());
    selection.Purge();
    if (selection.Size() > 1)
    {
        // Per-object groups make no sense for several objects at once.
        const u32 single[] = {NOX_CT_TRIGGERREGION, GAME_CT_LEVELGOAL, GAME_CT_TIMEREWINDSTREAMGUN};
        for (u32 type : single)
            types.erase(std::remove(types.begin(), types.end(), type), types.end());
        // Keeps the types that all the selected objects have: if the shown object has A, B and C
        // and another has A and C, only A and C stay.
        for (const auto& entry : selection.mHandles)
        {
            const nox::GameObjectHandle& other = entry.second;
            if (!other.IsValid() || other.GetID() == object.GetID())
                continue;
            types.erase(
                std::remove_if(types.begin(), types.end(), [&other](u32 type) { return !other->HasComponent(type); }),
                types.end());
        }
    }

    // These types get neither a group nor a log line, even if an inspector is registered for them.
    const u32 silent[] = {NOX_CT_AI,
                          NOX_CT_UI,
                          GAME_CT_TIMEREWINDBULLET,
                          GAME_CT_GAMEPLAYDATA,
                          GAME_CT_KILLONTOUCH,
                          GAME_CT_TIMEREWINDSTREAMGUN};
    for (u32 type : types)
    {
        if (std::find(std::begin(silent), std::end(silent), type) != std::end(silent))
            continue;
        const auto inspector = mInspectors.find(static_cast<int>(type));
        if (inspector != mInspectors.end() && inspector->second)
            inspector->second->AddToBar(mObjectInformationBar, object.FindComponentByType(type));
        else
            NOX_LOG(1) << ComponentTypeName(type)
                       << " is not registered with the inspector, it can't be seen by the level editor." << std::endl;
    }
}

void LevelEditor::AddTransformVariables()
{
    AddAxes<Transform::Position>(mBars[kPositionBar], this, "precision=2 step=1");
    AddAxes<Transform::Rotation>(mBars[kRotationBar], this, "step=0.5");
    AddAxes<Transform::Scale>(mBars[kScaleBar], this, "");
    // Visibility is set last, because it is defined on variables that must exist by then.
    ShowTransformVariables(GetSelectedObject().Resolve());
}

void LevelEditor::ShowTransformVariables(bool shown)
{
    // A get callback leaves the value shown when no object resolves, so the numbers would
    // still be those of the last object shown.
    const struct
    {
        int bar;
        const char* name;
    } bars[] = {{kPositionBar, "Position"}, {kRotationBar, "Rotation"}, {kScaleBar, "Scale"}};
    for (const auto& bar : bars)
    {
        if (!mBars[bar.bar])
            continue;
        // Each variable gets its own definition, such as " Position/X visible=false", so the names
        // in the table must match the bars' own.
        for (const char* axis : {"X", "Y", "Z"})
            plat::TwDefine(
                (std::string(" ") + bar.name + "/" + axis + (shown ? " visible=true" : " visible=false")).c_str());
    }
}

void LevelEditor::ResetTransformVariables()
{
    // The bars stay and only their variables go; without the removal, X, Y and Z would be added a
    // second time.
    for (int bar : {kPositionBar, kRotationBar, kScaleBar})
        if (mBars[bar])
            plat::TwRemoveAllVars(mBars[bar]);
    AddTransformVariables();
}

void LevelEditor::UpdateDataBindings(nox::GameObjectHandle shown, nox::GameObjectGroup selection, EditorUndoStack& undo)
{
    if (!shown.Resolve())
        return;
    // A binding's step never adds or removes bindings; walk by index all the same.
    for (std::size_t i = 0; i < mDataBindings.size(); ++i)
        mDataBindings[i]->Update(shown, selection, undo);
}
