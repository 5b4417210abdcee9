// Scene preparation of the renderer: the draw-record pool, the batches, the frustum and
// the culling that turns object collections into batches and per-frame lists.
#include "core/Assert.h"
#include "core/System.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/SceneEmitter.h"
#include "graphics/ShaderManager.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace nox
{
namespace
{
// Colours of the bounds debug drawing: green for an object accepted by the inner sphere test, red
// for a box that crosses a frustum plane, white for the rest. kWhite also serves as the neutral
// colour of distortion records.
const Color kGreen = ColorFromRGBA(0x00FF00FFu);
const Color kRed = ColorFromRGBA(0xFF0000FFu);
const Color kWhite = ColorFromRGBA(0xFFFFFFFFu);

// Signed distance of a point from a plane, positive on the side the normal points to. It is a true
// length only when the normal has unit length, which UpdateFrustum takes care of; the comparisons
// with sphere radii depend on that.
float PlaneDistance(const glm::vec4& plane, const glm::vec3& point)
{
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}

// The emitter interface of an object's particle emitter component, or null.
SceneEmitter* EmitterOf(GameObject* object)
{
    return dynamic_cast<SceneEmitter*>(object->FindComponentByType(NOX_CT_PARTEMITTER));
}

// Gives null for an object without an animation component; that null is stored as the record's
// mPalette.
const AnimationComponent* PaletteOf(GameObject* object)
{
    return dynamic_cast<const AnimationComponent*>(object->FindComponentByType(NOX_CT_ANIMATION));
}

// The twelve edges of a world box, for the bounds debug drawing.
void AddBoxEdges(DebugManager& debug, const PrimitiveOBB& box, const Color& color)
{
    glm::vec3 corners[8];
    // The bits of the index choose the corner: bit 0 the sign along axis 0, bit 1 along axis 1,
    // bit 2 along axis 2. The axes are added at full length, so they must already be half extents.
    for (int i = 0; i < 8; ++i)
    {
        const float sx = (i & 1) ? 1.0f : -1.0f;
        const float sy = (i & 2) ? 1.0f : -1.0f;
        const float sz = (i & 4) ? 1.0f : -1.0f;
        corners[i] = box.mCenter + sx * box.mAxes[0] + sy * box.mAxes[1] + sz * box.mAxes[2];
    }
    // Two corners share an edge when their indices differ in exactly one bit. Starting only from
    // the corner whose bit is clear draws each edge once: corner 1 links to 3 and 5, and its edge
    // to 0 was drawn from 0. That makes 8 * 3 / 2 = 12 lines.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                debug.AddLine(corners[i], corners[i | bit], color);
}
} // namespace

// Hands out the next record of a pool that is reused after ClearDrawBatches rewinds
// mUsedInstances. A record can still hold values from its previous use, so whoever takes one must
// set every field, as the Add methods below do.
DrawInstance& GraphicsManager::TakeInstance()
{
    // A deque grows at its end without moving the records already handed out.
    if (mUsedInstances >= mDrawInstances.size())
        mDrawInstances.resize(mDrawInstances.size() + kInstanceGrowth);
    DrawInstance& record = mDrawInstances[mUsedInstances];
    ++mUsedInstances;
    return record;
}

// Puts an instance into the batch's own list. The batch is known from that list and no sorting is
// involved, so mBatch stays null and mDepth zero.
void GraphicsManager::AddBatchedInstance(DrawBatch* batch, const glm::mat4& world, const Color& color,
                                         const AnimationComponent* palette, float paramX, float paramY)
{
    NOX_ASSERT(batch);
    if (!batch)
        return;
    DrawInstance& record = TakeInstance();
    record.mWorldMatrix = world;
    record.mColor = color;
    record.mPalette = palette;
    record.mDepth = 0.0f;
    record.mBatch = nullptr;
    record.mParamX = paramX;
    record.mText = nullptr;
    record.mDistortionStrength = 0.0f;
    record.mParamY = paramY;
    batch->mInstances.push_back(&record);
}

// A sorted instance does not enter batch->mInstances. It carries its batch in mBatch, and the
// caller must put the returned record into one of the per-frame lists, otherwise nothing refers to
// it.
DrawInstance* GraphicsManager::AddSortedInstance(DrawBatch* batch, const glm::mat4& world, const Color& color,
                                                 float depth, const AnimationComponent* palette, float paramX,
                                                 float paramY)
{
    return AddTextInstance(batch, world, color, depth, palette, paramX, paramY, nullptr);
}

// Common path for every record that stands outside a batch's list; the sorted, distortion and
// outline variants all end here and pass a null text. The pointer stays usable until
// ClearDrawBatches rewinds the pool.
DrawInstance* GraphicsManager::AddTextInstance(DrawBatch* batch, const glm::mat4& world, const Color& color,
                                               float depth, const AnimationComponent* palette, float paramX,
                                               float paramY, const TextSource* text)
{
    DrawInstance& record = TakeInstance();
    record.mWorldMatrix = world;
    record.mColor = color;
    record.mPalette = palette;
    record.mDepth = depth;
    record.mBatch = batch;
    record.mParamX = paramX;
    record.mText = text;
    record.mDistortionStrength = 0.0f;
    record.mParamY = paramY;
    return &record;
}

DrawInstance* GraphicsManager::AddDistortionInstance(DrawBatch* batch, const glm::mat4& world, float depth,
                                                     float strength)
{
    // The shared path zeroes the strength, so it has to be set after the call.
    DrawInstance* record = AddTextInstance(batch, world, kWhite, depth, nullptr, 0.0f, 0.0f, nullptr);
    record->mDistortionStrength = strength;
    return record;
}

DrawInstance* GraphicsManager::AddOutlineInstance(DrawBatch* batch, const glm::mat4& world, const Color& color)
{
    // PrepareObjects passes the dissolve factor as paramX and the shatter amount as paramY, so 1
    // and 0 here mean an outline that is neither dissolved nor shattered.
    return AddTextInstance(batch, world, color, 0.0f, nullptr, 1.0f, 0.0f, nullptr);
}

// Returns the one batch for this combination of mesh, shader, material, blending mode and rim
// colour, creating it on first use. The material may be null, as it is for distortion batches. The
// pointer remains valid until ClearDrawBatches.
DrawBatch* GraphicsManager::FindOrCreateBatch(Mesh* mesh, Shader* shader, Material* material, int blendingMode,
                                              const Color& rimColor)
{
    const u32 key = BatchKey(mesh, shader, material, blendingMode, rimColor);
    // The key only picks the bucket: two combinations whose keys collide are different
    // batches, or one would be drawn with the other's mesh or material.
    const auto range = mBatches.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second->Matches(mesh, shader, material, blendingMode, rimColor))
            return it->second;
    }
    // Raw memory and construction are separate steps here, and ClearDrawBatches undoes them in the
    // same two steps. mBatchAllocator must therefore not be set or reset while batches exist, or
    // memory would go back to the wrong place.
    void* memory = mBatchAllocator ? mBatchAllocator->Allocate() : ::operator new(sizeof(DrawBatch));
    DrawBatch* batch = new (memory) DrawBatch();
    batch->mMesh = mesh;
    batch->mShader = shader;
    batch->mMaterial = material;
    batch->mBlendingMode = blendingMode;
    batch->mRimColor = rimColor;
    // The map serves the lookup by key, the list serves walking over all batches. Both must hold
    // the same batches, since emptying and destroying go through the list alone.
    mBatches.emplace(key, batch);
    mBatchList.push_back(batch);
    return batch;
}

// Destroys the batches and everything that refers to them, then rewinds the record pool. Every
// DrawBatch or DrawInstance pointer obtained earlier is unusable afterwards.
void GraphicsManager::ClearDrawBatches()
{
    for (DrawBatch* batch : mBatchList)
    {
        // The batch was built with placement new, so its destructor has to be called by hand
        // before the memory is released; this also frees its instance list.
        batch->~DrawBatch();
        if (mBatchAllocator)
            mBatchAllocator->Free(batch);
        else
            ::operator delete(batch);
    }
    mBatchList.clear();
    mBatches.clear();
    // Clearing the map need not give up its bucket array; rehashing while it is empty allows it to
    // shrink again after a scene with many batches.
    mBatches.rehash(8);
    // Nothing may point at the freed batches any more.
    mTransparentList.clear();
    mDistortionList.clear();
    mOutlineList.clear();
    // Only the count goes back to zero. The deque keeps its records, so the next frame fills them
    // again without allocating until it needs more than before.
    mUsedInstances = 0;
}

// Drops the instances but keeps the batches for reuse. The per-frame lists and mUsedInstances are
// left alone, so records held by those lists are not overwritten by the next ones taken.
void GraphicsManager::EmptyBatches()
{
    for (DrawBatch* batch : mBatchList)
        batch->mInstances.clear();
}

// Derives the frustum planes in world space from mViewProjMatrix, which must be current for the
// view being prepared. The normals point outwards, so a positive distance means outside.
void GraphicsManager::UpdateFrustum()
{
    // glm indexes matrices by column, so after transposing, m[0] to m[3] are the rows of the
    // view-projection matrix, and the dot product of a row with a point gives one clip coordinate.
    const glm::mat4 m = glm::transpose(mViewProjMatrix);
    const glm::vec4 r0 = m[0], r1 = m[1], r2 = m[2], r3 = m[3];
    // A point is inside when -w <= x, y, z <= w. For the left side that is x + w >= 0, negated
    // here to make the normal point outwards. The order is left, right, near, far, top, bottom;
    // PrepareObjects relies on 0 being left and 5 bottom.
    const glm::vec4 planes[6] = {-(r3 + r0), r0 - r3, -(r3 + r2), r2 - r3, r1 - r3, -(r3 + r1)};
    for (int i = 0; i < 6; ++i)
    {
        const float length = glm::length(glm::vec3(planes[i]));
        // Dividing all four components by the normal's length turns the plane value into a
        // distance. A degenerate matrix can give a zero normal, which is kept as it is to avoid
        // dividing by zero.
        mFrustumPlanes[i] = length > 0.0f ? planes[i] / length : planes[i];
    }
    // Repeats the first five planes behind the six, so a loop may start at any plane and run six
    // steps without wrapping: starting at 5 it reaches index 10 at most.
    for (int i = 0; i < 5; ++i)
        mFrustumPlanes[6 + i] = mFrustumPlanes[i];
}

// Refreshes the world spheres that PrepareObjects culls with, so it has to run after objects move
// and before that call. The world boxes are not touched here; they are transformed during culling,
// when needed.
void GraphicsManager::UpdateBounds(GameObjectGroup& drawables, GameObjectGroup& emitters)
{
    for (auto& entry : drawables.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        GraphicsComponent* graphComp = object->GetGraphicsComponent();
        NOX_ASSERT(graphComp);
        if (!graphComp)
            continue;
        const glm::mat4& world = object->GetWorldMatrix();
        PrimitiveBoundingSphere& sphere = graphComp->mWorldSphere;
        // Without a mesh the sphere falls back to its own mSource; with neither, the previous
        // world sphere stays unchanged.
        const PrimitiveBoundingSphere* source =
            graphComp->GetMesh() ? &graphComp->GetMesh()->GetSphere() : sphere.mSource;
        if (!source)
            continue;
        sphere.mCenter = glm::vec3(world * glm::vec4(source->mCenter, 1.0f));
        // One factor has to cover all three axes, so the largest scale is used to keep a stretched
        // object inside its sphere. A radius of 2 with mMaxScale 3 becomes 6, and its square 36.
        sphere.mRadius = source->mRadius * object->mMaxScale;
        sphere.mSquaredRadius = sphere.mRadius * sphere.mRadius;
    }
    for (auto& entry : emitters.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        SceneEmitter* emitterComp = EmitterOf(object);
        NOX_ASSERT(emitterComp);
        if (emitterComp)
            emitterComp->UpdateWorldBounds(object->GetWorldMatrix());
    }
}

// Culls both groups against the current camera and sorts the survivors into batches, the
// transparent list, the distortion list and the outline list. It only appends, so what an earlier
// call left there remains. The pass selects a separate culling cache per object, so two views do
// not overwrite each other's remembered plane; any value but 0 counts as 1.
void GraphicsManager::PrepareObjects(GameObjectGroup& drawables, GameObjectGroup& emitters, int pass)
{
    NOX_ASSERT(pass == 0 || pass == 1);
    pass = pass == 0 ? 0 : 1;
    if (!mCamera)
        return;
    System* system = System::Instance();
    RenderStatistics& stats = Stats();

    const glm::vec3 forward = mCamera->GetForward();
    const glm::vec3 cameraPosition = mCamera->mPosition;
    // Subtracting this from dot(forward, position) gives the depth along the view direction, not
    // the straight distance. Looking along +z from z = 10, an object at z = 25 has depth 25 - 10 =
    // 15.
    const float forwardOffset = glm::dot(forward, cameraPosition);

    UpdateFrustum();

    const float halfDepth = (mCamera->mFar - mCamera->mNear) * 0.5f;
    const glm::vec3 innerCentre = cameraPosition + forward * halfDepth;
    // The sphere is limited by half the depth range and by the left and bottom planes; in a
    // symmetric frustum right and top are equally far. With near 1, far 101 and a 90 degree view,
    // the centre is 50 ahead and the radius about 35.4. UpdateFrustum must have run before this.
    const float innerRadius = std::min(halfDepth, std::min(std::fabs(PlaneDistance(mFrustumPlanes[0], innerCentre)),
                                                           std::fabs(PlaneDistance(mFrustumPlanes[5], innerCentre))));
    DebugManager* debug = DebugManager::Exists() ? DebugManager::Instance() : nullptr;
    if (mDrawBounds && mNearSphereCulling && debug)
        debug->AddPrimitive(NOX_DEBUG_SPHERE, innerCentre, glm::vec3(2.0f * innerRadius), 0.0f, 0.0f, kWhite, 0, 0);

    // Looked up when the first distorted object needs them and then kept for the rest of this
    // call.
    Shader* distortionShaders[3] = {nullptr, nullptr, nullptr};
    Mesh* distortionSphere = nullptr;

    for (auto& entry : drawables.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        GraphicsComponent* graphComp = object->GetGraphicsComponent();
        NOX_ASSERT(graphComp);
        if (!graphComp || !graphComp->GetVisible() || graphComp->mColor.a == 0)
            continue;
        // A graphics component without a mesh (a sound, a trigger, a light's holder) or
        // without its program or material is simply not drawn.
        if (!graphComp->GetShader() || !graphComp->GetMesh() || !graphComp->GetMaterial())
            continue;

        // Culling against the frustum, starting at the plane that rejected the object last.
        u32& cache = graphComp->mCullingPlaneCache[pass];
        const PrimitiveBoundingSphere& sphere = graphComp->mWorldSphere;
        bool nearAccepted = false;
        bool boxTested = false;
        bool boxStraddles = false;
        // Shattered objects skip culling altogether: they are drawn wherever they are, and their
        // cached plane stays as it was.
        if (graphComp->GetShatterAmount() == 0.0f)
        {
            bool culled = false;
            bool straddles = false;
            if (cache == GraphicsComponent::kInsideFrustum)
            {
                // The marker is not a plane index, so it is replaced by plane 0 before the plane
                // loop can use it, and put back if the quick test succeeds.
                cache = 0;
                const glm::vec3 toCentre = sphere.mCenter - innerCentre;
                // Since r² + R² is at most (r + R)², passing this means the two spheres really
                // overlap, and no plane needs testing. With radii 3 and 4 it accepts distances
                // below 5, though the spheres touch up to 7; those in between go on to the planes.
                if (mNearSphereCulling &&
                    sphere.mSquaredRadius + innerRadius * innerRadius > glm::dot(toCentre, toCentre))
                {
                    nearAccepted = true;
                    cache = GraphicsComponent::kInsideFrustum;
                    ++stats.mNearAcceptedObjects;
                }
            }
            if (!nearAccepted)
            {
                // An object outside one plane is likely to be outside it again next time, so
                // testing that plane first usually ends the loop at once. A cached 4 gives the
                // order 4, 5, 0, 1, 2, 3.
                const u32 start = cache % 6;
                for (u32 i = 0; i < 6 && !culled; ++i)
                {
                    const u32 j = start + i;
                    const float distance = PlaneDistance(mFrustumPlanes[j], sphere.mCenter);
                    // With radius 2, a centre at distance 3 is wholly outside and culled, at 1 it
                    // crosses the plane, and at -5 it is wholly inside.
                    if (distance - sphere.mRadius > 0.0f)
                    {
                        culled = true;
                        cache = j % 6;
                    }
                    else if (distance + sphere.mRadius > 0.0f)
                    {
                        straddles = true;
                    }
                }
                // The sphere can cross a plane while the tighter box lies outside, so only
                // undecided objects pay for transforming and testing the box.
                if (!culled && straddles)
                {
                    boxTested = true;
                    PrimitiveOBB& box = graphComp->mWorldOBB;
                    box.Transform(object->GetWorldMatrix());
                    for (u32 i = 0; i < 6 && !culled; ++i)
                    {
                        const u32 j = start + i;
                        const glm::vec3 normal(mFrustumPlanes[j]);
                        glm::vec3 nearest = box.mCenter;
                        glm::vec3 farthest = box.mCenter;
                        for (int axis = 0; axis < 3; ++axis)
                        {
                            const glm::vec3 halfAxis = box.mAxes[axis];
                            // Choosing the sign per axis finds the deepest and the outermost
                            // corner without visiting all eight. If the centre is at 3 and the
                            // half axes reach 1, 0.5 and 0.5 along the normal, the corners are at
                            // 1 and 5, so the box is outside; with the centre at 1 they are at -1
                            // and 3, so it crosses.
                            const float side = glm::dot(halfAxis, normal) >= 0.0f ? 1.0f : -1.0f;
                            nearest -= side * halfAxis;
                            farthest += side * halfAxis;
                        }
                        if (PlaneDistance(mFrustumPlanes[j], nearest) > 0.0f)
                        {
                            culled = true;
                            cache = j % 6;
                        }
                        else if (PlaneDistance(mFrustumPlanes[j], farthest) > 0.0f)
                        {
                            boxStraddles = true;
                        }
                    }
                    if (!culled)
                        cache = GraphicsComponent::kInsideFrustum;
                }
                if (culled)
                {
                    ++stats.mCulledObjects;
                    // Skipping here also drops the object's distortion and outline, which are
                    // added further down.
                    continue;
                }
            }
        }

        if (mDrawBounds && debug)
        {
            if (nearAccepted)
                debug->AddPrimitive(NOX_DEBUG_SPHERE, sphere.mCenter, glm::vec3(2.0f * sphere.mRadius), 0.0f, 0.0f,
                                    kGreen, 0, 0);
            else if (boxTested)
                AddBoxEdges(*debug, graphComp->mWorldOBB, boxStraddles ? kRed : kWhite);
            else
                debug->AddPrimitive(NOX_DEBUG_SPHERE, sphere.mCenter, glm::vec3(2.0f * sphere.mRadius), 0.0f, 0.0f,
                                    kWhite, 0, 0);
        }

        // Transparent objects need a batch too: their record refers to it through mBatch, although
        // the batch's own instance list does not grow.
        DrawBatch* batch = FindOrCreateBatch(graphComp->GetMesh(), graphComp->GetShader(), graphComp->GetMaterial(),
                                             graphComp->GetBlendingMode(), graphComp->GetRimColor());
        const glm::mat4& world = object->GetWorldMatrix();
        const AnimationComponent* palette = PaletteOf(object);
        const float depth = glm::dot(forward, object->mPosition) - forwardOffset;
        // All four conditions must hold for an object to be drawn in its batch regardless of
        // order. An alpha of 254 or a dissolve factor of 0.99 is enough to send it to the
        // transparent list with its depth.
        const bool opaque = !graphComp->GetTransparent() && graphComp->mColor.a == 255 &&
                            graphComp->GetBlendingMode() == NOX_BM_NORMAL && graphComp->GetDissolveFactor() == 1.0f;
        if (opaque)
            AddBatchedInstance(batch, world, graphComp->mColor, palette, graphComp->GetDissolveFactor(),
                               graphComp->GetShatterAmount());
        else
            mTransparentList.push_back(AddSortedInstance(batch, world, graphComp->mColor, depth, palette,
                                                         graphComp->GetDissolveFactor(),
                                                         graphComp->GetShatterAmount()));

        const int distortion = graphComp->GetDistortionType();
        if (distortion >= 1 && distortion <= 3)
        {
            static const char* const kDistortionPrograms[3] = {
                "DistortionVortexRandom.xml", "DistortionVortexFixed.xml", "DistortionKaleidoscope.xml"};
            Shader*& distortionShader = distortionShaders[distortion - 1];
            if (!distortionShader)
                distortionShader = GetShader(kDistortionPrograms[distortion - 1]);
            if (!distortionSphere)
                distortionSphere = GetMesh("Sphere.NOXModel");
            NOX_ASSERT(distortionShader);
            if (distortionShader && distortionSphere)
            {
                DrawBatch* distortionBatch =
                    FindOrCreateBatch(distortionSphere, distortionShader, nullptr, NOX_BM_NORMAL, Color());
                glm::mat4 rotation = mViewMatrix;
                // Clearing the translation leaves the view rotation alone, whose transpose is its
                // inverse. The matrix below uses it to turn into view axes, scale there and turn
                // back.
                rotation[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
                // The sphere is sized along the view's axes, not the object's. With mMaxScale 2
                // and a distortion scale of 1.5 it measures 3 across the view and 2 * 1.74 = 3.48
                // along it.
                const float across = object->mMaxScale * graphComp->GetDistortionScale();
                const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), object->mPosition) *
                                         glm::transpose(rotation) *
                                         glm::scale(glm::mat4(1.0f), glm::vec3(across, across, object->mMaxScale * 1.74f)) *
                                         rotation;
                mDistortionList.push_back(AddDistortionInstance(
                    distortionBatch, matrix, depth, object->mScale.x * graphComp->GetDistortionScale() * 0.5f));
            }
        }

        const Color outline = graphComp->GetOutlineColor();
        if (outline.a != 0 && graphComp->mColor.a == 255)
        {
            Shader* outlineShader = GetShader("TexturedEnvironment.xml");
            Material* white = GetMaterial("White.xml");
            if (outlineShader)
            {
                DrawBatch* outlineBatch =
                    FindOrCreateBatch(graphComp->GetMesh(), outlineShader, white, NOX_BM_NORMAL, Color());
                // The outline's alpha sets its width, not its opacity: 255 adds 8 to each scale
                // component and 51 adds 1.6. The amount is added rather than multiplied, so it
                // does not depend on the object's size. The colour drawn is therefore made fully
                // opaque below.
                const float grow = outline.a * 8.0f / 255.0f;
                const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), object->mPosition) *
                                         glm::mat4_cast(object->mOrientation) *
                                         glm::scale(glm::mat4(1.0f), object->mScale + glm::vec3(grow));
                Color solid = outline;
                solid.a = 255;
                mOutlineList.push_back(AddOutlineInstance(outlineBatch, matrix, solid));
            }
        }
    }

    // Emitters are culled by their sphere alone, without a cached plane or a box test, using the
    // bounds set by UpdateBounds.
    for (auto& entry : emitters.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        SceneEmitter* emitterComp = EmitterOf(handle.operator->());
        NOX_ASSERT(emitterComp);
        if (!emitterComp)
            continue;
        const PrimitiveBoundingSphere& sphere = emitterComp->GetWorldSphere();
        bool culled = false;
        for (int i = 0; i < 6 && !culled; ++i)
            culled = PlaneDistance(mFrustumPlanes[i], sphere.mCenter) - sphere.mRadius > 0.0f;
        if (culled)
        {
            ++stats.mCulledEmitters;
            continue;
        }
        // Particles go into the same list as transparent objects, so the emitter receives the same
        // forward vector and offset that the object depths were computed with.
        emitterComp->AddParticles(*this, mTransparentList, forward, forwardOffset);
    }
    (void)system;
}
} // namespace nox
