/*
 * Carries out the edits made through bar entries that work by callback instead of by binding, and
 * reads the force generator values those entries show. A typical edit gets the editor from the
 * client data, checks that there is something to change, takes an undo snapshot and only then
 * changes objects. Collision, force, door, graphics and particle edits reach the live selected
 * objects that have the needed part, while listener, trigger region and spawner edits touch the
 * shown object alone. Edits that alter the names or types a component holds set
 * mRebuildObjectInfoPending, so the bar is built again later and not inside its own callback.
 */
#include "editor/inspectors/InspectorActions.h"

#include "ai/BSplineComponent.h"
#include "ai/TriggerRegionComponent.h"
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/Inspector.h"
#include "game/doors/DoorComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/ParticleEmitterComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

#include <functional>
#include <type_traits>

namespace
{
// The client data must be the LevelEditor the entry was registered with; null is not allowed,
// since the result is a reference.
LevelEditor& Editor(void* clientData)
{
    return *static_cast<LevelEditor*>(clientData);
}

// Null when nothing is shown or the object no longer resolves. The pointer is meant for use within
// one callback and should not be stored, because the object can go away later.
nox::GameObject* Shown(const LevelEditor& editor)
{
    const nox::GameObjectHandle shown = editor.GetSelectedObject();
    return shown.Resolve() ? shown.operator->() : nullptr;
}

// Calls `change` on every live object of the selection (a copy: a change may alter it).
void ForEachSelected(LevelEditor& editor, const std::function<void(nox::GameObject&)>& change)
{
    nox::GameObjectGroup selection(editor.GetActiveSelection());
    // Purge works on the copy, so the editor's own selection is untouched. Each handle is still
    // tested in the loop, because a change made to one object may end another.
    selection.Purge();
    for (const auto& entry : selection.mHandles)
        if (entry.second.IsValid())
            change(*entry.second.operator->());
}

// The edits of every selected object: nothing unless the editor shows an object; otherwise
// one undo snapshot, then `change` on each live selected object.
void EditSelected(void* clientData, const std::function<void(nox::GameObject&)>& change)
{
    LevelEditor& editor = Editor(clientData);
    if (!Shown(editor))
        return;
    // Has to come before the loop: a snapshot taken after the first change would already contain
    // it, and undo could not bring the old values back.
    PushUndoIfSelected(editor);
    ForEachSelected(editor, change);
}

// A collider may exist without a primitive, so both steps are tested, and callers skip the object
// on null.
nox::CollisionPrimitive* PrimitiveOf(nox::GameObject& object)
{
    nox::CollisionDetComponent* collider = object.mCollisionDetComponent;
    return collider ? collider->mPrimitive : nullptr;
}

// The name of a chosen list position; empty when the position lies outside the list.
std::string Chosen(const void* value, const std::vector<std::string>& list)
{
    // The sign is tested before the cast, as -1 would turn into a huge size_t. With three names,
    // position 2 gives the last one, while 3 and -1 give the empty text that callers take as no
    // choice.
    const int index = *static_cast<const int*>(value);
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

// Refers to the caller's string, so it must not be kept after the callback returns.
const std::string& Text(const void* value)
{
    return *static_cast<const std::string*>(value);
}

// Name hashes travel through the bar as int enumeration values. The cast restores all 32 bits, so
// a hash that became negative on the way comes back whole: -1 gives 4294967295.
u32 Hash(const void* value)
{
    return static_cast<u32>(*static_cast<const int*>(value));
}

// Collision ---------------------------------------------------------------------------------

template <int index> void SetOffset(const void* value, void* clientData)
{
    const float v = *static_cast<const float*>(value);
    // Writes one component and leaves the others: setting x to 2 on the offsets (0, 1, 0) and (5,
    // 3, 0) gives (2, 1, 0) and (2, 3, 0).
    EditSelected(clientData,
                 [v](nox::GameObject& object)
                 {
                     if (nox::CollisionPrimitive* primitive = PrimitiveOf(object))
                         primitive->mOffsetMatrix[3][index] = v;
                 });
}

// The shape value `index` of a primitive of any kind; nothing for a value its kind lacks.
void SetShapeValue(nox::CollisionPrimitive& primitive, int index, float v)
{
    // The casts rely on mType naming the primitive's real class. The index mapping mirrors
    // ShapeValues, so the value shown and the value written are the same field.
    switch (primitive.mType)
    {
    case NOX_PR_PLANE:
        static_cast<nox::CollisionPlane&>(primitive).mNormal[index] = v;
        break;
    case NOX_PR_SPHERE:
        // A sphere has one value, so indices 1 and 2 change nothing.
        if (index == 0)
            static_cast<nox::CollisionSphere&>(primitive).mRadius = v;
        break;
    case NOX_PR_BOX:
        static_cast<nox::CollisionBox&>(primitive).mHalfSize[index] = v;
        break;
    case NOX_PR_HEXAGON:
        // Index 1 is skipped, as ShapeValues shows a constant 0 there.
        if (index == 0)
            static_cast<nox::CollisionHexagon&>(primitive).mHexSide = v;
        else if (index == 2)
            static_cast<nox::CollisionHexagon&>(primitive).mHexHeight = v;
        break;
    default:
        break;
    }
}

// In a mixed selection each object reads the index by its own kind: setting value 0 to 2 gives a
// sphere the radius 2, a box the half-size x of 2 and a hexagon the side 2.
template <int index> void SetShape(const void* value, void* clientData)
{
    const float v = *static_cast<const float*>(value);
    EditSelected(clientData,
                 [v](nox::GameObject& object)
                 {
                     if (nox::CollisionPrimitive* primitive = PrimitiveOf(object))
                         SetShapeValue(*primitive, index, v);
                 });
}

// Physics -----------------------------------------------------------------------------------

template <class G> G* Generator(nox::GameObject& object, int type)
{
    // The cast gives null both when no generator is found and when the one found is of another
    // class. A result that is not null therefore also proves that the object has a physics
    // component.
    nox::PhysicsComponent* physics = object.mPhysicsComponent;
    return physics ? dynamic_cast<G*>(physics->FindForceGen(type)) : nullptr;
}

// Gravity is a vector, so `index` picks its component and `field` is ignored, which is why
// GetGravity can pass null. For other generators `field` picks the value and `index` is ignored.
template <class G> void GetGenerator(void* value, void* clientData, int type, float G::*field, int index)
{
    nox::GameObject* shown = Shown(Editor(clientData));
    const G* generator = shown ? Generator<G>(*shown, type) : nullptr;
    if (!generator)
        return;
    // Has to be `if constexpr`: the branch not taken is discarded, so a generator class without
    // mGravity still compiles.
    if constexpr (std::is_same_v<G, nox::GravityForceGenerator>)
        *static_cast<float*>(value) = generator->mGravity[index];
    else
        *static_cast<float*>(value) = generator->*field;
}

template <int axis> void GetGravity(void* value, void* clientData)
{
    GetGenerator<nox::GravityForceGenerator>(value, clientData, NOX_FG_GRAVITY, nullptr, axis);
}

template <int axis> void SetGravity(const void* value, void* clientData)
{
    const float v = *static_cast<const float*>(value);
    EditSelected(clientData,
                 [v](nox::GameObject& object)
                 {
                     if (auto* gravity = Generator<nox::GravityForceGenerator>(object, NOX_FG_GRAVITY))
                     {
                         gravity->mGravity[axis] = v;
                         // Wakes the body so that the new gravity can act on one that had gone to
                         // sleep. The component needs no test, because Generator reached the
                         // gravity through it.
                         object.mPhysicsComponent->SetAwake(true);
                     }
                 });
}

// `field` chooses mK1 or mK2, so both coefficients share the same undo, lookup and waking steps.
void SetDrag(const void* value, void* clientData, float nox::DragForceGenerator::*field)
{
    const float v = *static_cast<const float*>(value);
    EditSelected(clientData,
                 [v, field](nox::GameObject& object)
                 {
                     if (auto* drag = Generator<nox::DragForceGenerator>(object, NOX_FG_DRAG))
                     {
                         drag->*field = v;
                         object.mPhysicsComponent->SetAwake(true);
                     }
                 });
}

// Shown object's own components ---------------------------------------------------------------

template <class C> C* ShownComponent(LevelEditor& editor)
{
    // Looks at the shown object only, whatever else is selected. Null covers both no shown object
    // and a missing component, so callers need one test.
    nox::GameObject* shown = Shown(editor);
    return shown ? shown->FindComponent<C>() : nullptr;
}

// The value of a trigger region type name, 0 when the name is unknown.
u32 RegionTypeValue(const std::string& name)
{
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    s32 value = 0;
    // A result of 0 leaves the region's type as it was either way: x | 0 and x & ~0 are both x.
    return names && names->FindValue(name, value) ? static_cast<u32>(value) : 0u;
}

void ChangeRegionType(const void* value, void* clientData, bool add)
{
    LevelEditor& editor = Editor(clientData);
    auto* region = ShownComponent<nox::TriggerRegionComponent>(editor);
    if (!region)
        return;
    // The position counts in a different list for each direction, so the same number means one
    // name when adding and another when removing.
    const std::string name = Chosen(value, add ? editor.mUnusedTriggerRegionTypes : editor.mTriggerRegionTypes);
    if (name.empty())
        return;
    PushUndoIfSelected(editor);
    const u32 bits = RegionTypeValue(name);
    // Adding bit 2 to type 5 gives 7, and removing bit 4 from 7 gives 3. The cast keeps the low
    // eight bits, so a type value has to fit in them.
    region->mTriggerRegionType =
        static_cast<u8>(add ? region->mTriggerRegionType | bits : region->mTriggerRegionType & ~bits);
    editor.mRebuildObjectInfoPending = true;
}

// `value` is read in two ways: as a string when adding and as an int holding the name's hash when
// removing. Each callback must therefore sit on an entry of the matching type.
void ChangeNames(const void* value, void* clientData,
                 nox::TriggerRegionComponent::NameTable nox::TriggerRegionComponent::*table, bool add)
{
    LevelEditor& editor = Editor(clientData);
    auto* region = ShownComponent<nox::TriggerRegionComponent>(editor);
    if (!region)
        return;
    // Returns before the snapshot, so confirming an empty entry leaves no undo step.
    if (add && Text(value).empty())
        return;
    PushUndoIfSelected(editor);
    if (add)
        nox::TriggerRegionComponent::AddName(region->*table, Text(value));
    else
        nox::TriggerRegionComponent::RemoveName(region->*table, Hash(value));
    editor.mRebuildObjectInfoPending = true;
}

// Resources -------------------------------------------------------------------------------------

void SetGraphicsResource(const void* value, void* clientData, std::vector<std::string> LevelEditor::*list,
                         void (nox::GraphicsComponent::*setter)(const std::string&))
{
    LevelEditor& editor = Editor(clientData);
    nox::GameObject* shown = Shown(editor);
    // The shown object must have a graphics component for the edit to start at all; other selected
    // objects without one are merely skipped in the loop.
    if (!shown || !shown->mGraphicsComponent)
        return;
    // A copy: choosing a resource may load it and lengthen the list.
    const std::vector<std::string> names = editor.*list;
    const std::string name = Chosen(value, names);
    // A position outside the list ends here, before the snapshot, so it leaves nothing to undo.
    if (name.empty())
        return;
    PushUndoIfSelected(editor);
    // Capturing `name` by reference is sound because ForEachSelected makes all its calls before it
    // returns.
    ForEachSelected(editor,
                    [&name, setter](nox::GameObject& object)
                    {
                        if (object.mGraphicsComponent)
                            (object.mGraphicsComponent->*setter)(name);
                    });
}
} // namespace

// Counts a purged copy of the selection, so when no entries remain no snapshot is taken.
void PushUndoIfSelected(LevelEditor& editor)
{
    nox::GameObjectGroup selection(editor.GetActiveSelection());
    selection.Purge();
    // PushBarEdit keeps one snapshot per press, so callbacks may come here on every step of a drag
    // and the whole drag is still undone at once.
    if (selection.Size() > 0)
        editor.mUndoStack.PushBarEdit();
}

void SetPrimitiveCB(const void* value, void* clientData)
{
    const int type = *static_cast<const int*>(value);
    EditSelected(clientData,
                 [type](nox::GameObject& object)
                 {
                     nox::CollisionDetComponent* collider = object.mCollisionDetComponent;
                     // Only an existing primitive is replaced; a collider without one is left as
                     // it is.
                     if (!collider || !collider->mPrimitive)
                         return;
                     // The old group must be hidden before SetPrimitiveType, while mType still
                     // names it. Going from box to sphere hides "Box" here, and GetPrimitiveCB
                     // shows "Sphere" on its next read. Choosing the same type again hides its
                     // group only until that read.
                     if (const char* group = PrimitiveShapeGroup(collider->mPrimitive->mType))
                         plat::TwDefine((std::string(" ObjectInformation/") + group + " visible=false").c_str());
                     else
                         NOX_LOG(2) << "Forgot to add new primitive to SetPrimitiveCB(), their stats cannot be "
                                       "displayed properly"
                                    << std::endl;
                     collider->SetPrimitiveType(type);
                 });
}

// Entry i must match entry i of the getter arrays, so that a variable reads and writes the same
// axis or shape value.
const plat::TwSetVarCallback kSetPrimitiveOffsetCB[3] = {SetOffset<0>, SetOffset<1>, SetOffset<2>};
const plat::TwSetVarCallback kSetPrimitiveValueCB[3] = {SetShape<0>, SetShape<1>, SetShape<2>};
const plat::TwGetVarCallback kGetGravityCB[3] = {GetGravity<0>, GetGravity<1>, GetGravity<2>};
const plat::TwSetVarCallback kSetGravityCB[3] = {SetGravity<0>, SetGravity<1>, SetGravity<2>};

// The last argument is only a filler, since drag is read through the field pointer.
void GetDragK1(void* value, void* clientData)
{
    GetGenerator<nox::DragForceGenerator>(value, clientData, NOX_FG_DRAG, &nox::DragForceGenerator::mK1, 0);
}

void GetDragK2(void* value, void* clientData)
{
    GetGenerator<nox::DragForceGenerator>(value, clientData, NOX_FG_DRAG, &nox::DragForceGenerator::mK2, 0);
}

void SetDragK1(const void* value, void* clientData)
{
    SetDrag(value, clientData, &nox::DragForceGenerator::mK1);
}

void SetDragK2(const void* value, void* clientData)
{
    SetDrag(value, clientData, &nox::DragForceGenerator::mK2);
}

void RemoveListenerCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    auto* spline = ShownComponent<nox::BSplineComponent>(editor);
    if (!spline)
        return;
    PushUndoIfSelected(editor);
    // The value is the listener's name hash, not a position in a list, so it needs no range check
    // here.
    spline->RemoveListener(Hash(value));
    editor.mRebuildObjectInfoPending = true;
}

void AddListenerCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    auto* spline = ShownComponent<nox::BSplineComponent>(editor);
    // The text is tested along with the spline, ahead of the snapshot, so an empty name changes
    // nothing and adds no undo step.
    if (!spline || Text(value).empty())
        return;
    PushUndoIfSelected(editor);
    spline->AddListener(Text(value));
    editor.mRebuildObjectInfoPending = true;
}

void PopBackControlPointCB(void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    nox::GameObject* shown = Shown(editor);
    auto* spline = shown ? shown->FindComponent<nox::BSplineComponent>() : nullptr;
    if (!spline)
        return;
    PushUndoIfSelected(editor);
    if (spline->mControlPoints.empty())
        return;
    spline->mFlags |= nox::BSplineComponent::kTubeDirty;
    // Taken before the removal, because the same index is needed again for the attached object:
    // with four points it is 3. The empty case has already returned, so the subtraction cannot
    // wrap.
    const u32 last = static_cast<u32>(spline->mControlPoints.size() - 1);
    spline->RemoveControlPoint(last);
    // Removes the object attached for that point under the same index, which keeps the attachments
    // in step with the spline's points.
    if (nox::AttachmentComponent* attachment = shown->mAttachmentComponent)
        attachment->RemoveAttachedObject(editor.mControlPointHash, last, true, true);
}

// Makes no check and takes no snapshot itself; whatever is needed of that kind is up to the
// editor's method. The two marker callbacks below work the same way.
void PushBackControlPointCB(void* clientData)
{
    Editor(clientData).PushBackControlPoint();
}

void PushBackControlPointAtMarkerCB(void* clientData)
{
    Editor(clientData).PushBackControlPointAtMarker();
}

void PopBackControlPointAtMarkerCB(void* clientData)
{
    Editor(clientData).PopBackControlPointAtMarker();
}

void RemoveRegionTypeCB(const void* value, void* clientData)
{
    ChangeRegionType(value, clientData, false);
}

void AddRegionTypeCB(const void* value, void* clientData)
{
    ChangeRegionType(value, clientData, true);
}

// Expects the name's hash, unlike RemoveRegionTypeCB, which expects a list position.
void RemoveAgentCB(const void* value, void* clientData)
{
    ChangeNames(value, clientData, &nox::TriggerRegionComponent::mAgentNames, false);
}

// Expects the typed text as a std::string, as does AddClientCB.
void AddAgentCB(const void* value, void* clientData)
{
    ChangeNames(value, clientData, &nox::TriggerRegionComponent::mAgentNames, true);
}

void RemoveClientCB(const void* value, void* clientData)
{
    ChangeNames(value, clientData, &nox::TriggerRegionComponent::mClientNames, false);
}

void AddClientCB(const void* value, void* clientData)
{
    ChangeNames(value, clientData, &nox::TriggerRegionComponent::mClientNames, true);
}

// Leaves the value untouched, for an entry that has no state to read but still needs a getter.
void GetNothingCB(void*, void*)
{
}

// Each selected door saves for itself, and objects without a DoorComponent are skipped.
void SaveOriginalPositionCB(void* clientData)
{
    EditSelected(clientData,
                 [](nox::GameObject& object)
                 {
                     if (auto* door = object.FindComponent<DoorComponent>())
                         door->SaveOriginalPosition();
                 });
}

void SaveTargetPositionCB(void* clientData)
{
    EditSelected(clientData,
                 [](nox::GameObject& object)
                 {
                     if (auto* door = object.FindComponent<DoorComponent>())
                         door->SaveTargetPosition();
                 });
}

// The list named here must be the one behind the entry's enumeration, because the value is a
// position in it. The same holds for the mesh and material callbacks.
void SetShaderCB(const void* value, void* clientData)
{
    SetGraphicsResource(value, clientData, &LevelEditor::mShaderNames, &nox::GraphicsComponent::SetShader);
}

void SetMeshCB(const void* value, void* clientData)
{
    SetGraphicsResource(value, clientData, &LevelEditor::mMeshNames, &nox::GraphicsComponent::SetMeshByName);
}

void SetMaterialCB(const void* value, void* clientData)
{
    SetGraphicsResource(value, clientData, &LevelEditor::mMaterialNames, &nox::GraphicsComponent::SetMaterial);
}

void SetParticleSystemCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    // The shown object must have an emitter, even if others in the selection do.
    if (!ShownComponent<nox::ParticleEmitterComponent>(editor))
        return;
    const std::vector<std::string> names = editor.mParticleSystemNames;
    const std::string name = Chosen(value, names);
    if (name.empty())
        return;
    PushUndoIfSelected(editor);
    ForEachSelected(editor,
                    [&name](nox::GameObject& object)
                    {
                        if (auto* emitter = object.FindComponent<nox::ParticleEmitterComponent>())
                            emitter->SetParticleSystem(name);
                    });
}

void SetObjectXmlCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    auto* spawner = ShownComponent<SpawnerComponent>(editor);
    if (!spawner)
        return;
    const std::string name = Chosen(value, editor.mObjectFiles);
    if (name.empty())
        return;
    PushUndoIfSelected(editor);
    // Only the shown object's spawner changes, even when several are selected. No rebuild is
    // requested, as the choice adds no entry to the bar.
    spawner->mObjectXML = name;
}
