#include "graphics/AnimationClip.h"

#include "core/NOXMath.h"

#include <glm/common.hpp>

namespace nox
{
namespace
{
template <typename T> T Blend(const T& lo, const T& hi, float f)
{
    return glm::mix(lo, hi, f);
}

template <> glm::quat Blend(const glm::quat& lo, const glm::quat& hi, float f)
{
    return Slerp(lo, hi, f);
}

template <typename T> T SampleKeys(const std::map<float, T>& keys, float t, const T& empty)
{
    if (keys.empty())
        return empty;
    auto hi = keys.lower_bound(t);
    if (hi == keys.begin())
        return hi->second;
    if (hi == keys.end())
        return keys.rbegin()->second;
    auto lo = std::prev(hi);
    const float f = Clamp((t - lo->first) / (hi->first - lo->first), 0.0f, 1.0f);
    return Blend(lo->second, hi->second, f);
}
} // namespace

glm::vec3 SampleVec3Track(const Vec3Keys& keys, float t, const glm::vec3& empty)
{
    return SampleKeys(keys, t, empty);
}

glm::quat SampleRotationTrack(const QuatKeys& keys, float t)
{
    return SampleKeys(keys, t, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SampleClip(const AnimationClip& clip, float t, const std::vector<Bone*>& bones)
{
    for (const auto& entry : clip.mTracks)
    {
        if (entry.first >= bones.size())
            continue;
        Bone* bone = bones[entry.first];
        const AnimationTrack& track = entry.second;
        bone->mTranslation = SampleVec3Track(track.mTranslationKeys, t, glm::vec3(0.0f));
        bone->mRotation = SampleRotationTrack(track.mRotationKeys, t);
        bone->mScale = SampleVec3Track(track.mScaleKeys, t, glm::vec3(1.0f));
    }
}
} // namespace nox
