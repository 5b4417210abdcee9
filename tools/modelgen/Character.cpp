/*
 * Builds a skinned figure out of boxes, with a skeleton of 15 bones and three clips. The joint
 * table is the common source: the bones' local and bind matrices and the clips' resting
 * translations are all derived from it, so moving a joint moves them together. The boxes have
 * their own model-space coordinates and must be adjusted by hand. Bones are known by index
 * throughout, in the tables, the box list and the clips' conditions, so renumbering one means
 * changing all of these.
 */
#include "Character.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <initializer_list>
#include <utility>

namespace modelgen
{
namespace
{
// Must match the rows of the three tables below: a table with fewer rows would still compile, its
// remaining entries filled with zeros.
constexpr u32 kBones = 15;

// Joint of each bone in model space at rest, and its parent (the root is its own).
const glm::vec3 kJoints[kBones] = {
    {0.0f, 0.95f, 0.0f},  {0.11f, 0.92f, 0.0f}, {0.11f, 0.5f, 0.0f},   {-0.11f, 0.92f, 0.0f}, {-0.11f, 0.5f, 0.0f},
    {0.0f, 1.05f, 0.0f},  {0.0f, 1.28f, 0.0f},  {0.0f, 1.5f, 0.0f},    {0.0f, 1.58f, 0.0f},   {0.24f, 1.46f, 0.0f},
    {0.24f, 1.18f, 0.0f}, {0.24f, 0.92f, 0.0f}, {-0.24f, 1.46f, 0.0f}, {-0.24f, 1.18f, 0.0f}, {-0.24f, 0.92f, 0.0f},
};
// The order is depth first: a parent comes before its children and each subtree is contiguous. The
// child counts must agree with this table; bone 6, for example, is the parent of 7, 9 and 12 and
// so has a count of 3.
const u32 kParents[kBones] = {0, 0, 1, 0, 3, 0, 5, 6, 7, 6, 9, 10, 6, 12, 13};
const u32 kChildCounts[kBones] = {3, 1, 0, 1, 0, 1, 3, 1, 0, 1, 1, 0, 1, 1, 0};

glm::vec3 RestOffset(u32 bone)
{
    // Bone 2 lies at (0.11, 0.5, 0) - (0.11, 0.92, 0) = (0, -0.42, 0) from its parent. The root is
    // its own parent, so subtracting would give zero and lose its height.
    return bone == 0 ? kJoints[0] : kJoints[bone] - kJoints[kParents[bone]];
}

// Rotation keys in degrees about one axis.
std::vector<nox::ModelQuatKey> Turn(const glm::vec3& axis, std::initializer_list<std::pair<float, float>> keys)
{
    std::vector<nox::ModelQuatKey> result;
    // `angleAxis` expects a unit axis, which the three constants below are.
    for (const auto& key : keys)
        result.push_back({key.first, glm::angleAxis(glm::radians(key.second), axis)});
    return result;
}

const glm::vec3 kX(1.0f, 0.0f, 0.0f);
const glm::vec3 kY(0.0f, 1.0f, 0.0f);
const glm::vec3 kZ(0.0f, 0.0f, 1.0f);

// A clip whose every bone rests unless `pose` gives it keys.
template <class Pose> nox::ModelClip Clip(const char* name, float length, Pose pose)
{
    nox::ModelClip clip;
    clip.mName = name;
    clip.mLength = length;
    for (u32 bone = 0; bone < kBones; ++bone)
    {
        nox::ModelTrack track;
        track.mBoneId = bone;
        track.mTranslationKeys = {{0.0f, RestOffset(bone)}};
        // The quaternion's w comes first, so this is no rotation.
        track.mRotationKeys = {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}};
        track.mScaleKeys = {{0.0f, glm::vec3(1.0f)}};
        // Called after the resting keys are in place, so a pose replaces just the keys it wants to
        // change.
        pose(bone, track);
        clip.mTracks.push_back(track);
    }
    return clip;
}

// Breathing: the chest rocks a little, the head looks about, the arms sway out.
nox::ModelClip Idle()
{
    return Clip("Idle", 2.0f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    // The first and last keys of each moving bone are equal, so the clip can
                    // repeat without a jump.
                    if (bone == 6)
                        track.mRotationKeys = Turn(kX, {{0.0f, 0.0f}, {1.0f, 3.0f}, {2.0f, 0.0f}});
                    else if (bone == 8)
                        track.mRotationKeys = Turn(kY, {{0.0f, 0.0f}, {0.5f, 6.0f}, {1.5f, -6.0f}, {2.0f, 0.0f}});
                    else if (bone == 9)
                        track.mRotationKeys = Turn(kZ, {{0.0f, 0.0f}, {1.0f, 4.0f}, {2.0f, 0.0f}});
                    else if (bone == 12)
                        track.mRotationKeys = Turn(kZ, {{0.0f, 0.0f}, {1.0f, -4.0f}, {2.0f, 0.0f}});
                });
}

// One stride of each leg; the arms swing against the legs and the hips bob. A negative
// turn about x swings a limb forward (+z).
nox::ModelClip Walk()
{
    return Clip(
        "Walk", 1.0f,
        [](u32 bone, nox::ModelTrack& track)
        {
            switch (bone)
            {
            case 0:
                // The resting key at time 0 has to go, or it would stand beside the new key for
                // the same time.
                track.mTranslationKeys.clear();
                for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
                {
                    // The hips are highest, 0.98 instead of 0.95, midway between the thighs'
                    // extreme keys, when the legs pass each other. Exact comparison works because
                    // the times are the same literals as in the list.
                    const bool high = t == 0.25f || t == 0.75f;
                    track.mTranslationKeys.push_back({t, kJoints[0] + glm::vec3(0.0f, high ? 0.03f : 0.0f, 0.0f)});
                }
                break;
            case 1:
                track.mRotationKeys = Turn(kX, {{0.0f, -25.0f}, {0.5f, 25.0f}, {1.0f, -25.0f}});
                break;
            case 2:
                // A positive turn folds the shin back. It peaks at 0.75, while this leg swings
                // forward from 25 to -25 degrees, which lifts the foot.
                track.mRotationKeys = Turn(kX, {{0.0f, 5.0f}, {0.5f, 10.0f}, {0.75f, 45.0f}, {1.0f, 5.0f}});
                break;
            case 3:
                track.mRotationKeys = Turn(kX, {{0.0f, 25.0f}, {0.5f, -25.0f}, {1.0f, 25.0f}});
                break;
            case 4:
                // The other shin's keys moved by half the clip: its 45 degrees at 0.75 come here
                // at 0.25.
                track.mRotationKeys = Turn(kX, {{0.0f, 10.0f}, {0.25f, 45.0f}, {0.5f, 5.0f}, {1.0f, 10.0f}});
                break;
            case 9:
                track.mRotationKeys = Turn(kX, {{0.0f, 20.0f}, {0.5f, -20.0f}, {1.0f, 20.0f}});
                break;
            case 12:
                track.mRotationKeys = Turn(kX, {{0.0f, -20.0f}, {0.5f, 20.0f}, {1.0f, -20.0f}});
                break;
            case 10:
            case 13:
                // A single key holds both forearms slightly bent forward.
                track.mRotationKeys = Turn(kX, {{0.0f, -15.0f}});
                break;
            default:
                break;
            }
        });
}

// The right arm goes up sideways, the forearm waves three times, and the arm comes down.
nox::ModelClip Wave()
{
    return Clip("Wave", 1.5f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    // The arm stays at -150 degrees from 0.3 to 1.2, the span in which the forearm
                    // waves. The turn is below 180 degrees, so the shortest way up leads out past
                    // the side of the body.
                    if (bone == 12)
                        track.mRotationKeys = Turn(kZ, {{0.0f, 0.0f}, {0.3f, -150.0f}, {1.2f, -150.0f}, {1.5f, 0.0f}});
                    else if (bone == 13)
                        track.mRotationKeys = Turn(kZ, {{0.0f, 0.0f},
                                                        {0.3f, 0.0f},
                                                        {0.45f, -25.0f},
                                                        {0.6f, 20.0f},
                                                        {0.75f, -25.0f},
                                                        {0.9f, 20.0f},
                                                        {1.05f, -25.0f},
                                                        {1.2f, 0.0f}});
                });
}

// The boxes of the body, each with the bone it follows.
struct Part
{
    u32 mBone;
    // Opposite corners in model space at rest, not relative to the bone's joint; `mLo` is the
    // smaller on each axis.
    glm::vec3 mLo;
    glm::vec3 mHi;
};

const Part kParts[] = {
    {0, {-0.17f, 0.88f, -0.1f}, {0.17f, 1.05f, 0.1f}},
    {1, {0.045f, 0.52f, -0.065f}, {0.175f, 0.92f, 0.065f}},
    {2, {0.055f, 0.06f, -0.055f}, {0.165f, 0.5f, 0.055f}},
    {2, {0.05f, 0.0f, -0.06f}, {0.17f, 0.06f, 0.14f}},
    {3, {-0.175f, 0.52f, -0.065f}, {-0.045f, 0.92f, 0.065f}},
    {4, {-0.165f, 0.06f, -0.055f}, {-0.055f, 0.5f, 0.055f}},
    {4, {-0.17f, 0.0f, -0.06f}, {-0.05f, 0.06f, 0.14f}},
    {5, {-0.15f, 1.05f, -0.09f}, {0.15f, 1.28f, 0.09f}},
    {6, {-0.19f, 1.28f, -0.11f}, {0.19f, 1.5f, 0.11f}},
    {7, {-0.04f, 1.5f, -0.04f}, {0.04f, 1.58f, 0.04f}},
    {8, {-0.1f, 1.58f, -0.1f}, {0.1f, 1.8f, 0.11f}},
    {8, {-0.06f, 1.66f, 0.11f}, {0.06f, 1.72f, 0.14f}}, // the visor shows where it looks
    {9, {0.195f, 1.18f, -0.045f}, {0.285f, 1.46f, 0.045f}},
    {10, {0.2f, 0.95f, -0.04f}, {0.28f, 1.18f, 0.04f}},
    {11, {0.205f, 0.84f, -0.05f}, {0.275f, 0.95f, 0.05f}},
    {12, {-0.285f, 1.18f, -0.045f}, {-0.195f, 1.46f, 0.045f}},
    {13, {-0.28f, 0.95f, -0.04f}, {-0.2f, 1.18f, 0.04f}},
    {14, {-0.275f, 0.84f, -0.05f}, {-0.205f, 0.95f, 0.05f}},
};
} // namespace

NamedModel BuildCharacter()
{
    ModelBuilder b;
    for (const Part& part : kParts)
    {
        // Selected before the box is added, so that the box belongs to this bone.
        b.SetBone(part.mBone);
        b.Box(part.mLo, part.mHi);
    }
    NamedModel model("Tinker.NOXModel", b.Finish());
    model.mData.mSkinned = 1;
    for (u32 bone = 0; bone < kBones; ++bone)
    {
        nox::ModelBone record;
        record.mChildCount = kChildCounts[bone];
        record.mId = bone;
        record.mHasBind = 1;
        // Takes a model-space point into the bone's own space. The resting pose has no rotation,
        // so moving by the negated joint is the whole inverse. Chaining the locals down to bone 2
        // gives the height 0.95 - 0.03 - 0.42 = 0.5, which its bind cancels, so a resting skeleton
        // leaves the boxes where the table puts them.
        record.mBind = glm::translate(glm::mat4(1.0f), -kJoints[bone]);
        record.mLocal = glm::translate(glm::mat4(1.0f), RestOffset(bone));
        model.mSkin.mBones.push_back(record);
    }
    model.mSkin.mClips = {Idle(), Walk(), Wave()};
    model.mSkin.mSkin = b.Skin();
    return model;
}
} // namespace modelgen
