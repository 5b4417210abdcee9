// Animation clips and their sampling.
//
// A clip is a named set of tracks, one per animated bone, each with translation, rotation
// and scale key frames. A skinned mesh owns its clips in a table keyed by the HashString of
// the clip's name; animation components only point at that table, so key data exists once
// however many objects play it.
//
// Sampling brackets the time between two keys: hi is the first key at or after t, lo the
// key before it (lo is hi before the first key, and the last key after the last one). The
// value is lo's blended towards hi's by f = (t - lo) / (hi - lo) clamped to [0, 1]: a
// linear blend for vectors, Slerp for rotations. A time outside the keys takes the nearest
// end key's value exactly.
#pragma once

#include "graphics/Bone.h"

#include "platform/Types.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace nox
{
struct AnimationTrack
{
    Vec3Keys mTranslationKeys;
    Vec3Keys mScaleKeys;
    QuatKeys mRotationKeys;
};

struct AnimationClip
{
    // Seconds.
    float mLength = 0.0f;
    // By bone id, so sampling visits bones in one fixed order.
    std::map<u32, AnimationTrack> mTracks;
    std::string mName;
};

// By HashString of the clip's name. Only looked up, never iterated.
using AnimationClipTable = std::unordered_map<u32, AnimationClip>;

// The keys sampled at `t`; `empty` when there are no keys.
glm::vec3 SampleVec3Track(const Vec3Keys& keys, float t, const glm::vec3& empty);
// The keys sampled at `t`; the identity when there are no keys.
glm::quat SampleRotationTrack(const QuatKeys& keys, float t);

// Poses the bones the clip animates at time `t`: translation (empty: 0), rotation (empty:
// identity) and scale (empty: 1) of every track whose bone id indexes `bones`; tracks of
// other ids are skipped.
void SampleClip(const AnimationClip& clip, float t, const std::vector<Bone*>& bones);
} // namespace nox
