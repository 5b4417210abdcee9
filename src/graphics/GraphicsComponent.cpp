/*
 * Holds what one game object is drawn with, and moves those settings between XML, archetype copies
 * and the rewind's records. Outside the rewind, a new mesh comes in through SetMesh, SetOwnMesh or
 * CopyFrom, which end by having BindBounds point the world bounds at it. An own mesh carries a
 * user count: TakeOwnMesh adds a user and ReleaseOwnMesh removes one, unloading the mesh at zero.
 * The mesh manager is fetched from System at each use, so the destructor can run after it is gone.
 * Saving and loading a record walk the same field list in RecordFields, which keeps both in step.
 */
#include "graphics/GraphicsComponent.h"

#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Bone.h"
#include "graphics/MaterialManager.h"
#include "graphics/Mesh.h"
#include "graphics/MeshManager.h"
#include "graphics/ShaderManager.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectHandle.h"

#include <sstream>

namespace nox
{
namespace
{
// Must equal the number of calls in RecordFields, now three Reference and six Field calls, because
// it sizes the record's mask.
constexpr int kRecordFields = 9;
// The folder of the meshes whose geometry is generated per object.
const char kTessellatedPrefix[] = "Tessellated\\";

// Null once System is gone, which lets ReleaseOwnMesh run during shutdown.
MeshManager* Meshes()
{
    return System::Exists() ? System::Instance()->mMeshManager : nullptr;
}

// RecordFields passes this as the way back from a recorded name hash to a pointer; FindMaterial
// and FindShader serve it likewise.
Mesh* FindMesh(u32 hash)
{
    MeshManager* meshes = Meshes();
    return meshes ? meshes->FindResource(hash) : nullptr;
}

Material* FindMaterial(u32 hash)
{
    MaterialManager* materials = System::Exists() ? System::Instance()->mMaterialManager : nullptr;
    return materials ? materials->FindResource(hash) : nullptr;
}

Shader* FindShader(u32 hash)
{
    ShaderManager* shaders = System::Exists() ? System::Instance()->mShaderManager : nullptr;
    return shaders ? shaders->FindResource(hash) : nullptr;
}

// Needs a living System, unlike the finders above. Without a name table the result is 0, which the
// callers store as the mode or type.
s32 EnumValue(const std::string& name)
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    return names ? names->GetValue(name) : 0;
}

void WriteEnumElement(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, const char* name,
                      const char* enumeration, int value)
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    if (names)
        WriteXMLElement<std::string>(element, document, name, names->GetString(enumeration, value));
}

// A resource's name where it differs from the archetype's resource (by identity); a null
// reference is not written.
template <class R>
void WriteResourceElement(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, const char* name,
                          const R* value, const R* archetypeValue, bool own)
{
    if (value && (own || value != archetypeValue))
        WriteXMLElement<std::string>(element, document, name, value->mResourceName);
}

// The operands are promoted to int, so the result is cast back to u8. Clearing bit 0x01 in 0x03
// leaves 0x02.
u8 WithBit(u8 flags, u8 bit, bool on)
{
    return static_cast<u8>(on ? (flags | bit) : (flags & ~bit));
}
} // namespace

GraphicsComponent::GraphicsComponent()
    : Component(NOX_CT_GRAPHICS), mMaterial(nullptr), mShader(nullptr), mMesh(nullptr),
      mColor(ColorFromRGBA(0xFFFFFFFFu)), mRimColor(), mFlags(NOX_GFX_VISIBLE), mDissolveFactor(1.0f),
      mDistortionScale(1.0f), mShatterAmount(0.0f), mCullingPlaneCache{0, 0}, mOutlineColor(), mOwnMesh(nullptr),
      mOwnMeshHash(0)
{
    // Bounds of a unit cube until a mesh is bound: the corner lies at sqrt(3 * 0.5 * 0.5) =
    // sqrt(0.75) = 0.8660254 from the centre, and the squared radius is that 0.75.
    mWorldAABB.mHalfExtents = glm::vec3(0.5f);
    mWorldSphere.mRadius = 0.8660254f;
    mWorldSphere.mSquaredRadius = 0.75f;
}

GraphicsComponent::~GraphicsComponent()
{
    ReleaseOwnMesh();
}

void GraphicsComponent::CacheInOwner(GameObject& owner)
{
    owner.mGraphicsComponent = this;
    // Tells a plain GraphicsComponent from a derived one, whose record could hold more than the
    // fields SaveStateAt writes.
    mPlainRecord = IsExactly<GraphicsComponent>();
}

void GraphicsComponent::SetVisible(bool visible)
{
    mFlags = WithBit(mFlags, NOX_GFX_VISIBLE, visible);
}

void GraphicsComponent::SetTransparent(bool transparent)
{
    mFlags = WithBit(mFlags, NOX_GFX_TRANSPARENT, transparent);
}

void GraphicsComponent::SetBlendingMode(int mode)
{
    // Multiplying by 4 moves the mode to bits 2 and 3, and the mask keeps a large value from
    // spilling into the distortion bits: mode 2 gives 0x08, while mode 5 gives 0x14, which is
    // masked to 0x04 and reads back as 1.
    mFlags = static_cast<u8>((mFlags & ~NOX_GFX_BLENDING_MASK) | ((mode * 4) & NOX_GFX_BLENDING_MASK));
}

void GraphicsComponent::SetDistortionType(int type)
{
    // The same scheme with the type in bits 4 and 5: type 3 gives 0x30, the whole mask.
    mFlags = static_cast<u8>((mFlags & ~NOX_GFX_DISTORTION_MASK) | ((type * 16) & NOX_GFX_DISTORTION_MASK));
}

void GraphicsComponent::BindBounds()
{
    if (!mMesh)
        return;
    // The bounds keep addresses of the mesh's own bounds, not copies, so they have to be bound
    // again when the mesh is replaced.
    mWorldAABB.mSource = &mMesh->GetAABB();
    mWorldSphere.mSource = &mMesh->GetSphere();
    mWorldOBB.mSource = &mMesh->GetOBB();
}

void GraphicsComponent::BuildBoneInstances(std::vector<Bone*>& bones, const Bone* source, Bone* parent)
{
    if (!source)
        return;
    // The copies are allocated here and handed on through the list; nothing in this function
    // deletes them.
    Bone* bone = new Bone(parent, static_cast<u32>(source->mChildren.size()), source->mId, source->mHasBind,
                          source->mBindMatrix);
    // Added before the children are visited, which is what makes the list pre-order. A root with
    // children A and B, where A has a child C, gives root, A, C, B, so their ids must be 0, 1, 2,
    // 3.
    bones.push_back(bone);
    for (std::size_t i = 0; i < source->mChildren.size(); ++i)
    {
        const Bone* child = source->mChildren[i];
        if (!child)
            continue;
        BuildBoneInstances(bones, child, bone);
        // The recursive call has just added the child's copy, so its id now indexes the list. The
        // test keeps an id beyond the list from reading past its end.
        if (child->mId < bones.size())
            bone->mChildren[i] = bones[child->mId];
    }
}

void GraphicsComponent::SetMesh(Mesh* mesh)
{
    Mesh* previous = mMesh;
    mMesh = mesh;
    // Without an owner there is no animation component to look for, so even a skinned mesh is
    // taken as it is.
    if (mOwner)
    {
        if (mesh && mesh->IsSkinned())
        {
            AnimationComponent* animation = mOwner->FindComponent<AnimationComponent>();
            if (animation)
            {
                std::vector<Bone*> bones;
                BuildBoneInstances(bones, mesh->mRootBone, nullptr);
                animation->SetSkeleton(&mesh->GetClips(), bones);
            }
            else
            {
                // Undone before the own mesh is looked at below: the previous mesh may be that own
                // mesh, and it must then stay held.
                mMesh = previous;
                NOX_LOG(2) << "Attempting to give object an animated mesh but it has no animation component. "
                              "Reverting to previous mesh."
                           << std::endl;
            }
        }
        else
        {
            mOwner->RemoveComponent(NOX_CT_ANIMATION);
        }
    }
    // The own mesh is let go only when another mesh, or none, has really taken its place.
    if (mOwnMesh && mMesh != mOwnMesh)
        ReleaseOwnMesh();
    BindBounds();
}

void GraphicsComponent::SetMeshByName(const std::string& name)
{
    MeshManager* meshes = Meshes();
    NOX_ASSERT(meshes);
    if (meshes)
        SetMesh(meshes->GetResource(name));
}

void GraphicsComponent::SetOwnMesh(const std::string& name)
{
    // Asking again for the mesh already in use must change nothing: releasing it first could drop
    // the last user and unload the geometry.
    if (mOwnMesh && mMesh == mOwnMesh && mOwnMesh->GetName() == name)
        return;
    ReleaseOwnMesh();
    // Sets mMesh directly instead of through SetMesh, so the owner's animation component is left
    // alone.
    TakeOwnMesh(name, false);
    BindBounds();
}

void GraphicsComponent::SetMaterial(const std::string& name)
{
    MaterialManager* materials = System::Instance()->mMaterialManager;
    NOX_ASSERT(materials);
    if (materials)
        mMaterial = materials->GetResource(name);
}

void GraphicsComponent::SetShader(const std::string& name)
{
    ShaderManager* shaders = System::Instance()->mShaderManager;
    NOX_ASSERT(shaders);
    if (shaders)
        mShader = shaders->GetResource(name);
}

void GraphicsComponent::TakeOwnMesh(const std::string& name, bool fromFile)
{
    MeshManager* meshes = Meshes();
    NOX_ASSERT(meshes);
    if (!meshes)
        return;
    // Overwrites mOwnMesh without releasing it, so callers call ReleaseOwnMesh first; otherwise
    // the old mesh would keep a user that never leaves.
    mOwnMesh = fromFile ? meshes->GetResource(name) : meshes->GetGeneratedMesh(name);
    // Kept beside the pointer so that ReleaseOwnMesh can ask for the mesh without reading from
    // memory that may be freed.
    mOwnMeshHash = HashString(name);
    mOwnMesh->AddObjectUser();
    mMesh = mOwnMesh;
}

void GraphicsComponent::ReleaseOwnMesh()
{
    Mesh* mesh = mOwnMesh;
    // Cleared before any early return, so a second call does nothing. mMesh is left as it is, and
    // the callers that go on using the component replace it.
    mOwnMesh = nullptr;
    // Touched only while its manager still holds it: a manager torn down first freed it.
    MeshManager* meshes = Meshes();
    if (!mesh || !meshes || meshes->FindResource(mOwnMeshHash) != mesh)
        return;
    // Other components may share the mesh, so only the one that brings the count to zero unloads
    // it.
    if (mesh->RemoveObjectUser() == 0)
        meshes->UnloadResource(mesh->GetName());
}

void GraphicsComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    std::istringstream in(text);
    if (name == "ShaderProgram")
    {
        SetShader(text);
    }
    else if (name == "ShatterAmt")
    {
        ParseXMLText(text, mShatterAmount);
    }
    else if (name == "Material")
    {
        SetMaterial(text);
    }
    else if (name == "Mesh")
    {
        // A level written while an object had a mesh of its own names that mesh: taken as
        // one more user, so that the first owner's recycling cannot free it under this one
        // (a level restarting from an editor snapshot makes the copy before the original
        // goes).
        MeshManager* meshes = Meshes();
        const Mesh* existing = meshes ? meshes->FindResource(HashString(text)) : nullptr;
        if (existing && existing->ObjectUsers() > 0)
            SetOwnMesh(text);
        else
            SetMeshByName(text);
    }
    else if (name == "TessellatedMesh")
    {
        // The archetype's name keeps archetypes with the same base mesh apart: text "Box" in
        // archetype "Wall" gives "Tessellated\BoxWall". CopyFrom later recognises such a mesh by
        // the folder prefix.
        const std::string archetype = mOwner ? mOwner->GetArchetypeName() : std::string();
        SetMeshByName(kTessellatedPrefix + text + archetype);
    }
    else if (name == "Color")
    {
        ReadColor(in, mColor);
    }
    else if (name == "RimColor")
    {
        ReadColor(in, mRimColor);
    }
    else if (name == "Visible")
    {
        int value = 0;
        // Only a readable 1 shows the object; unreadable text or another number hides it.
        SetVisible(ParseXMLText(text, value) && value == 1);
    }
    else if (name == "Transparent")
    {
        int value = 0;
        SetTransparent(ParseXMLText(text, value) && value == 1);
    }
    else if (name == "DissolveFactor")
    {
        ParseXMLText(text, mDissolveFactor);
    }
    else if (name == "BlendingMode")
    {
        SetBlendingMode(EnumValue(text));
    }
    else if (name == "DistortionScale")
    {
        ParseXMLText(text, mDistortionScale);
    }
    else if (name == "DistortionType")
    {
        SetDistortionType(EnumValue(text));
    }
    else if (name == "OutlineColor")
    {
        ReadColor(in, mOutlineColor);
    }
}

void GraphicsComponent::CopyFrom(const Component* source)
{
    const auto* s = static_cast<const GraphicsComponent*>(source);
    // Must come before mMesh is overwritten below, since this component gives up its own mesh
    // whatever the source holds.
    ReleaseOwnMesh();
    mMaterial = s->mMaterial;
    mShader = s->mShader;
    mColor = s->mColor;
    mRimColor = s->mRimColor;
    mFlags = s->mFlags;
    mDissolveFactor = s->mDissolveFactor;
    mDistortionScale = s->mDistortionScale;
    mOutlineColor = s->mOutlineColor;
    mMesh = s->mMesh;
    mShatterAmount = s->mShatterAmount;
    if (!mMesh)
        return;

    // An owner without a master is itself an archetype, so this separates making an instance from
    // copying one.
    const bool fromArchetype = s->mOwner && !s->mOwner->mMaster;
    if (fromArchetype && mMesh->GetName().find(kTessellatedPrefix) != std::string::npos)
    {
        // Asked for by name like any mesh: the first request of the name gives the cube, which
        // the geometry component's tube then replaces.
        const u32 id = mOwner ? mOwner->GetID() : 0;
        // The ID makes the name unique to the instance: "Tessellated\BoxWall" copied to the object
        // with ID 12 becomes "Tessellated\BoxWall12".
        TakeOwnMesh(mMesh->GetName() + std::to_string(id), true);
    }
    else if (s->mOwnMesh && s->mMesh == s->mOwnMesh)
    {
        // A copy of an object that has a mesh of its own shares it, as one more user.
        TakeOwnMesh(s->mOwnMesh->GetName(), false);
    }
    BindBounds();
}

bool GraphicsComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const GraphicsComponent* a = master ? master->FindComponent<GraphicsComponent>() : nullptr;
    if (!a)
        return false;
    // True when the archetype saves itself. Comparing it with itself would find no difference, so
    // this flag forces the values out.
    const bool own = a == this;
    WriteXMLElementIfChanged<int>(element, document, "Visible", &GraphicsComponent::GetVisible, a, this);
    WriteXMLElementIfChanged<Color>(element, document, "Color", &GraphicsComponent::GetColor, a, this);
    WriteResourceElement(element, document, "ShaderProgram", mShader, a->mShader, own);
    WriteResourceElement(element, document, "Material", mMaterial, a->mMaterial, own);
    // A mesh made for this object alone (a cloth's, a tessellated piece's) is made again with
    // the object; its name, which carries the object's id, names no file, and a copy loaded
    // under it would share a mesh that goes when its maker does.
    if (own || !mOwnMesh || mMesh != mOwnMesh)
        WriteResourceElement(element, document, "Mesh", mMesh, a->mMesh, own);
    WriteXMLElementIfChanged<int>(element, document, "Transparent", &GraphicsComponent::GetTransparent, a, this);
    WriteXMLElementIfChanged<Color>(element, document, "RimColor", &GraphicsComponent::GetRimColor, a, this);
    WriteXMLElementIfChanged<float>(element, document, "ShatterAmt", &GraphicsComponent::GetShatterAmount, a, this);
    WriteXMLElementIfChanged<float>(element, document, "DistortionScale", &GraphicsComponent::GetDistortionScale, a,
                                    this);
    WriteXMLElementIfChanged<Color>(element, document, "OutlineColor", &GraphicsComponent::GetOutlineColor, a, this);
    if (own || GetDistortionType() != a->GetDistortionType())
        WriteEnumElement(element, document, "DistortionType", "NOX_DISTORTION_TYPES", GetDistortionType());
    if (own || GetBlendingMode() != a->GetBlendingMode())
        WriteEnumElement(element, document, "BlendingMode", "NOX_BLENDING_MODE_TYPES", GetBlendingMode());
    return own;
}

template <class Record> void GraphicsComponent::RecordFields(Record& record, const GraphicsComponent* m)
{
    // The order of these calls is the layout of the record, so a field added, removed or moved
    // here changes what older records mean. With no master, each field gets null in place of a
    // value to compare with.
    record.Reference(mMaterial, m ? &m->mMaterial : nullptr, &FindMaterial);
    record.Reference(mShader, m ? &m->mShader : nullptr, &FindShader);
    record.Reference(mMesh, m ? &m->mMesh : nullptr, &FindMesh);
    record.Field(mColor, m ? &m->mColor : nullptr);
    record.Field(mRimColor, m ? &m->mRimColor : nullptr);
    record.Field(mDissolveFactor, m ? &m->mDissolveFactor : nullptr);
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    record.Field(mDistortionScale, m ? &m->mDistortionScale : nullptr);
    record.Field(mOutlineColor, m ? &m->mOutlineColor : nullptr);
}

void GraphicsComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    SaveRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const GraphicsComponent*>(master), delta);
}

void GraphicsComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const GraphicsComponent*>(master));
}

u8* GraphicsComponent::SaveStateAt(u8* at, const GraphicsComponent* master, bool delta)
{
    // Uses the same mask type and field list as SaveState, so both produce the same record; the
    // returned pointer is where the next one can start.
    return SaveRecordAt<RecordMask<kRecordFields>>(*this, at, master, delta);
}

const u8* GraphicsComponent::LoadStateAt(const u8* at, const GraphicsComponent* master)
{
    return LoadRecordAt<RecordMask<kRecordFields>>(*this, at, master);
}

void EaseObjectColor(const glm::vec4& target, const glm::vec4& start, float t, const GameObjectHandle& object)
{
    const Color color = EasedColor(target, start, t);
    // IsValid re-resolves a handle whose object was re-created under its ID; a stale or
    // null handle then fails the dereference assertion and nothing is coloured.
    const bool valid = object.IsValid();
    GameObject* targetObject = object.operator->();
    // Both results count: the handle may be stale, or resolve to no object.
    if (!valid || !targetObject)
        return;
    if (!targetObject->mGraphicsComponent)
    {
        NOX_ASSERT(0);
        targetObject->AddComponent(NOX_CT_GRAPHICS);
        // Checked again because the assertion does not stop every build and adding the component
        // may not have filled the cached pointer.
        if (!targetObject->mGraphicsComponent)
            return;
    }
    targetObject->mGraphicsComponent->mColor = color;
}
} // namespace nox
