// What makes an object drawable (component type NOX_CT_GRAPHICS): the mesh, shader program
// and material the renderer draws it with, the per-object colours, flags and factors the
// shaders receive, and world bounds bound to the mesh's local bounds.
//
// The component owns none of its resources: they belong to their managers and outlive it.
// The one exception is the per-object mesh of a tessellated archetype's instance (its
// geometry is generated per object): the component asks the mesh manager for it when it is
// copied from the archetype and lets it go when the object is recycled, so the mesh is
// unloaded once no object uses it (the rewind's re-created object asks for it again).
//
// Changes happen in the fixed step (XML, gameplay, the rewind, ghost mode); the renderer
// reads every field in the frame draw and alone maintains the world bounds and the
// culling cache. Giving the component a skinned mesh hands the mesh's clips and a copy of
// its skeleton to the owner's animation component, which must exist (in archetype files,
// list the animation component before the graphics component); a static mesh removes it.
//
// XML settings: "ShaderProgram", "ShatterAmt", "Material", "Mesh", "TessellatedMesh",
// "Color", "RimColor", "Visible", "Transparent", "DissolveFactor", "BlendingMode",
// "DistortionScale", "DistortionType", "OutlineColor". Rewind record: u16 mask, then
// material, shader and mesh (each the HashString of its name, 0 for none), colour, rim
// colour, dissolve factor, flags, distortion scale, outline colour.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "graphics/BoundPrimitives.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace nox
{
class Bone;
class GameObjectHandle;
class Material;
class Mesh;
class Shader;

// The bits of GraphicsComponent::mFlags.
enum GraphicsFlags : u8
{
    NOX_GFX_VISIBLE = 0x01,
    NOX_GFX_TRANSPARENT = 0x02,
    NOX_GFX_BLENDING_MASK = 0x0C,   // NOX_BLENDING_MODE_TYPES << 2
    NOX_GFX_DISTORTION_MASK = 0x30, // NOX_DISTORTION_TYPES << 4
};

class GraphicsComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_GRAPHICS;
    // The renderer's mark in mCullingPlaneCache for "inside every plane".
    static constexpr u32 kInsideFrustum = 0xFFFFFFFFu;

    // No mesh, shader or material; white, no rim or outline colour; visible, opaque,
    // normal blending, no distortion; dissolve factor 1, distortion scale 1, no shatter.
    GraphicsComponent();
    // Lets go of a per-object mesh.
    ~GraphicsComponent() override;

    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    // Unrecorded fields come from `master`; the mesh is assigned as recorded, without
    // rebinding bounds or bones.
    void LoadState(MemoryPool* pool, const Component* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const GraphicsComponent* m);
    // The record written at `at` and read from there with no ring around it, for the
    // rewind's walk over a step: the bytes of SaveState and LoadState. Each returns where
    // the record ends.
    u8* SaveStateAt(u8* at, const GraphicsComponent* master, bool delta);
    const u8* LoadStateAt(const u8* at, const GraphicsComponent* master);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Resources, colours, flags and factors; the bounds are bound to the mesh's. An
    // instance of a tessellated archetype gets its own mesh, named after the archetype's
    // mesh and the instance's ID. Bones are the animation component's business.
    void CopyFrom(const Component* source) override;
    void CacheInOwner(GameObject& owner) override;
    // Writes, where they differ from the archetype's (everything for the archetype itself):
    // "Visible", "Color", "ShaderProgram", "Material", "Mesh", "Transparent", "RimColor",
    // "ShatterAmt", "DistortionScale", "OutlineColor", "DistortionType", "BlendingMode".
    // Returns true for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // Takes `mesh` (may be null) and binds the world bounds to its local bounds. With an
    // owner: a skinned mesh hands its clips and a copy of its skeleton to the owner's
    // animation component, or, when there is none, is refused (level 2) and the previous
    // mesh stays; a static or null mesh removes the owner's animation component.
    void SetMesh(Mesh* mesh);
    // The mesh manager's mesh of that name (a missing file gives the cube), then SetMesh.
    void SetMeshByName(const std::string& name);
    // Takes the mesh manager's run-time mesh `name` (MeshManager::GetGeneratedMesh: no file
    // is read) as this component's own per-object mesh, for a cloth, which rebuilds its
    // geometry itself; lets go of a per-object mesh it held before. The last component to
    // let go of a per-object mesh unloads it.
    void SetOwnMesh(const std::string& name);
    // The material or shader manager's resource of that name (loaded on first request).
    void SetMaterial(const std::string& name);
    void SetShader(const std::string& name);

    // Appends to `bones` a pre-order copy of the tree under `source`, whose first bone
    // gets `parent`; list index and bone id coincide because ids are pre-order positions.
    static void BuildBoneInstances(std::vector<Bone*>& bones, const Bone* source, Bone* parent);

    Material* GetMaterial() const { return mMaterial; }
    Shader* GetShader() const { return mShader; }
    Mesh* GetMesh() const { return mMesh; }
    const Color& GetColor() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetRimColor() const { return mRimColor; }
    void SetRimColor(const Color& color) { mRimColor = color; }
    const Color& GetOutlineColor() const { return mOutlineColor; }
    void SetOutlineColor(const Color& color) { mOutlineColor = color; }
    u8 GetFlags() const { return mFlags; }
    // 1 or 0.
    int GetVisible() const { return mFlags & NOX_GFX_VISIBLE; }
    void SetVisible(bool visible);
    // 1 or 0.
    int GetTransparent() const { return (mFlags & NOX_GFX_TRANSPARENT) >> 1; }
    void SetTransparent(bool transparent);
    // NOX_BLENDING_MODE_TYPES; only the low two bits of a value are kept.
    int GetBlendingMode() const { return (mFlags & NOX_GFX_BLENDING_MASK) >> 2; }
    void SetBlendingMode(int mode);
    // NOX_DISTORTION_TYPES; only the low two bits of a value are kept.
    int GetDistortionType() const { return (mFlags & NOX_GFX_DISTORTION_MASK) >> 4; }
    void SetDistortionType(int type);
    float GetDissolveFactor() const { return mDissolveFactor; }
    void SetDissolveFactor(float factor) { mDissolveFactor = factor; }
    float GetDistortionScale() const { return mDistortionScale; }
    void SetDistortionScale(float scale) { mDistortionScale = scale; }
    float GetShatterAmount() const { return mShatterAmount; }
    void SetShatterAmount(float amount) { mShatterAmount = amount; }

    // Fields in their documented order.
    Material* mMaterial;
    Shader* mShader;
    Mesh* mMesh;
    // r, g, b, a; the renderer skips the object while a is 0.
    Color mColor;
    Color mRimColor;
    // GraphicsFlags; bits 6 and 7 stay 0.
    u8 mFlags;
    float mDissolveFactor;
    float mDistortionScale;
    // While not 0 the renderer draws the object without culling it.
    float mShatterAmount;
    // Per renderer pass (0 shadow, 1 scene): the frustum plane that rejected the object
    // last, or kInsideFrustum. The renderer's alone.
    u32 mCullingPlaneCache[2];
    Color mOutlineColor;
    PrimitiveAABB mWorldAABB;
    PrimitiveBoundingSphere mWorldSphere;
    PrimitiveOBB mWorldOBB;

private:
    void BindBounds();
    // Takes the per-object mesh `name` as this component's own: the mesh manager's mesh of
    // that name when `fromFile` (a missing file gives the cube), else its run-time mesh.
    void TakeOwnMesh(const std::string& name, bool fromFile);
    // Lets go of the per-object mesh; the last user unloads it.
    void ReleaseOwnMesh();

    // The per-object mesh this component asked for, or null, and the hash of its name,
    // by which the mesh manager is asked whether it still holds it.
    Mesh* mOwnMesh;
    u32 mOwnMeshHash;
};

// Sets the object's graphics colour to EasedColor(target, start, t); an object without a
// graphics component fails an assertion and gets one.
void EaseObjectColor(const glm::vec4& target, const glm::vec4& start, float t, const GameObjectHandle& object);
} // namespace nox
