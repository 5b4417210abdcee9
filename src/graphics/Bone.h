// One node of a skeleton. A skinned mesh owns one tree of bones read from its model file;
// every animation component owns its own copy, whose bones it poses each step.
//
// Ids are the bones' pre-order positions in their skeleton (the root is 0), so a bone's id
// is both its index in a flat bone list and its slot in the skinning palette. A bone owns
// its children: deleting one deletes its subtree (the model reader bounds a tree's depth,
// so the recursion is bounded too).
#pragma once

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <vector>

namespace nox
{
// Key frames by time in seconds; a later key with an equal time replaces the earlier one.
using QuatKeys = std::map<float, glm::quat>;
using Vec3Keys = std::map<float, glm::vec3>;

class Bone
{
public:
    // `childCount` null children are made room for; the caller fills them in order.
    // Without a bind matrix (`hasBind` false) the bind matrix is the identity.
    Bone(Bone* parent, u32 childCount, u32 id, bool hasBind, const glm::mat4& bind);
    ~Bone();

    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    // Null for the root.
    Bone* mParent;
    // Owned.
    std::vector<Bone*> mChildren;
    u32 mId;
    bool mHasBind;
    // Model space to the bone's space at bind time.
    glm::mat4 mBindMatrix;
    // Model-space transform of the bone, written by the palette build.
    glm::mat4 mMatrix;
    // The local pose, written by sampling a clip. The scale starts at 0: a bone no clip
    // has posed collapses rather than pretending to a pose.
    glm::quat mRotation;
    glm::vec3 mTranslation;
    glm::vec3 mScale;
    // A timed rotation laid over the clip's (AnimationComponent::SetBoneRotation): the
    // keys are sampled at the elapsed time, which runs from its start to the end time.
    bool mOverrideActive;
    float mOverrideElapsed;
    float mOverrideEnd;
    QuatKeys mOverrideKeys;
};
} // namespace nox
