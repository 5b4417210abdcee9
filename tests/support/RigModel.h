// A small skinned rig shared by the graphics tests and the animation benchmark: a model
// record of three vertices skinned to the root, with a bone tree and three clips.
//
// The rig has eight bones, ids in pre-order:
//
//     0 root ── 1 ── 2 ── 3
//          └─── 4 ─┬─ 5
//                  └─ 6 ── 7
//
// Every bone sits one unit above its parent (bones 4 to 7 one unit along +x instead) with
// its bind matrix the inverse of its rest placement. Every clip has a track for every bone
// (rest translation, identity rotation, unit scale) and adds:
//   "Rise"  length 2: the root rises from y 0 to y 2;
//   "Swing" length 1: bone 1 turns about z from 0 to 90 degrees at 0.5 and back at 1;
//   "Still" length 0.
#pragma once

#include "graphics/ModelFile.h"

#include "platform/Types.h"

#include <glm/gtc/matrix_transform.hpp>

namespace gfxtest
{
constexpr u32 kRigBones = 8;

// Rest placement of each rig bone relative to its parent.
inline glm::vec3 RigOffset(u32 bone)
{
    if (bone == 0)
        return glm::vec3(0.0f);
    return bone >= 4 ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
}

inline nox::ModelData RigModel()
{
    nox::ModelData model;
    nox::MeshData& mesh = model.mMesh;
    mesh.mAttribs.resize(3);
    mesh.mAttribs[1].mPosition = glm::vec3(1.0f, 0.0f, 0.0f);
    mesh.mAttribs[2].mPosition = glm::vec3(0.0f, 1.0f, 0.0f);
    mesh.mIndices = {0, 1, 2};
    nox::ComputeMeshBounds(mesh);
    mesh.mSkinned = 1;

    const u32 parents[kRigBones] = {0, 0, 1, 2, 0, 4, 4, 6};
    const u32 children[kRigBones] = {2, 1, 1, 0, 2, 0, 1, 0};
    glm::vec3 placed[kRigBones];
    for (u32 i = 0; i < kRigBones; ++i)
    {
        placed[i] = (i == 0 ? glm::vec3(0.0f) : placed[parents[i]]) + RigOffset(i);
        nox::ModelBone bone;
        bone.mChildCount = children[i];
        bone.mId = i;
        bone.mHasBind = 1;
        bone.mBind = glm::translate(glm::mat4(1.0f), -placed[i]);
        bone.mLocal = glm::translate(glm::mat4(1.0f), RigOffset(i));
        model.mSkin.mBones.push_back(bone);
    }

    const char* names[] = {"Rise", "Swing", "Still"};
    const float lengths[] = {2.0f, 1.0f, 0.0f};
    for (int c = 0; c < 3; ++c)
    {
        nox::ModelClip clip;
        clip.mName = names[c];
        clip.mLength = lengths[c];
        for (u32 i = 0; i < kRigBones; ++i)
        {
            nox::ModelTrack track;
            track.mBoneId = i;
            track.mTranslationKeys = {{0.0f, RigOffset(i)}};
            track.mRotationKeys = {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}};
            track.mScaleKeys = {{0.0f, glm::vec3(1.0f)}};
            if (c == 0 && i == 0)
                track.mTranslationKeys.push_back({2.0f, glm::vec3(0.0f, 2.0f, 0.0f)});
            if (c == 1 && i == 1)
                track.mRotationKeys = {
                    {0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
                    {0.5f, glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f))},
                    {1.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
                };
            clip.mTracks.push_back(track);
        }
        model.mSkin.mClips.push_back(clip);
    }
    model.mSkin.mSkin.resize(3);
    for (auto& weight : model.mSkin.mSkin)
        weight.mWeights[0] = 1.0f;
    return model;
}
} // namespace gfxtest
