// The per-frame draw records of the renderer.
//
// A DrawInstance is one object, particle or string to draw this frame: its world matrix,
// tint, skinning palette and the parameters its program reads. Records come from the
// renderer's pool (GraphicsManager::mDrawInstances), are handed out by the add-instance
// operations and stay valid until the pass that consumes them rewinds the pool.
//
// A DrawBatch gathers the instances that share mesh, program, material, blending mode and
// rim colour, so that each batch costs one material and one mesh binding. Batches are
// found by a 32-bit key of those five values (BatchKey); a key picks the bucket, and the
// five members decide which batch of the bucket is meant, so two combinations whose keys
// collide never share a batch.
#pragma once

#include "core/NOXMath.h"

#include "platform/Types.h"

#include <glm/mat4x4.hpp>

#include <vector>

namespace nox
{
class AnimationComponent;
class Material;
class Mesh;
class Shader;
class TextSource;
struct DrawBatch;

struct DrawInstance
{
    glm::mat4 mWorldMatrix = glm::mat4(1.0f);
    // Tint; reaches the vertex program as texture coordinate 5 (bytes / 255).
    Color mColor;
    // Skinning palette source; uploaded to boneMatrix when the batch's mesh is skinned.
    const AnimationComponent* mPalette = nullptr;
    // Distance in front of the camera along its forward axis; the sort key.
    float mDepth = 0.0f;
    // Set for sorted, distortion and outline instances.
    DrawBatch* mBatch = nullptr;
    // Dissolve factor (1 for outlines, 0 for distortion); texture coordinate 4, x.
    float mParamX = 0.0f;
    // A string of the user-interface pass, or null.
    const TextSource* mText = nullptr;
    // Texture coordinate 4, x, of the distortion pass.
    float mDistortionStrength = 0.0f;
    // Shatter amount; texture coordinate 4, y.
    float mParamY = 0.0f;
};

struct DrawBatch
{
    Mesh* mMesh = nullptr;
    Shader* mShader = nullptr;
    Material* mMaterial = nullptr;
    // NOX_BLENDING_MODE_TYPES.
    int mBlendingMode = 0;
    Color mRimColor;
    // This frame's instances; emptied after each pass that drew them (capacity kept).
    std::vector<DrawInstance*> mInstances;

    // True when the batch was made for exactly these five values.
    bool Matches(const Mesh* mesh, const Shader* shader, const Material* material, int blendingMode,
                 const Color& rimColor) const;
};

// The 64-to-32-bit integer mix of (a << 32) + b.
u32 HashPair(u32 a, u32 b);
// The bucket key of a batch: HashPair(HashPair(HashPair(shader, blending mode),
// HashPair(material, rim colour)), mesh), pointers taken as their low 32 bits.
u32 BatchKey(const Mesh* mesh, const Shader* shader, const Material* material, int blendingMode,
             const Color& rimColor);

// The order of every sorted list: greater depth first (back to front); equal depths by
// the batch address, smaller first.
bool DrawsBefore(const DrawInstance* a, const DrawInstance* b);
} // namespace nox
