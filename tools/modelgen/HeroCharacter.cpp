/*
 * Builds a skinned figure from ellipsoids and animates it with eight clips written as key tables.
 * The joint and parent tables drive the rest offsets, the bind matrices and the default keys of
 * every track, while many body parts repeat joint positions as literals, so moving a joint means
 * changing both. BuildHeroCharacter selects a bone on the ModelBuilder, adds the parts bound to
 * it, finishes the mesh, then attaches bones, clips and skin. Each clip passes a pose callback to
 * Clip, which calls it once per bone; bones it leaves alone stay at rest.
 */
#include "HeroCharacter.h"

#include "core/NOXMath.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace modelgen
{
namespace
{
using nox::kPi;

constexpr u32 kBones = 15;
// The figure is laid out 1.8 units tall and built this many times larger.
constexpr float kScale = 9.0f;

// Joint of each bone at rest (figure units), and its parent (the root is its own).
const glm::vec3 kJoints[kBones] = {
    {0.0f, 0.95f, 0.0f},   {0.11f, 0.92f, 0.0f},  {0.11f, 0.5f, 0.0f},  {-0.11f, 0.92f, 0.0f}, {-0.11f, 0.5f, 0.0f},
    {0.0f, 1.05f, 0.0f},   {0.0f, 1.42f, 0.0f},   {0.0f, 1.5f, 0.0f},   {0.0f, 1.56f, 0.0f},   {0.21f, 1.41f, 0.0f},
    {0.235f, 1.15f, 0.0f}, {0.25f, 0.92f, 0.0f},  {-0.21f, 1.41f, 0.0f}, {-0.235f, 1.15f, 0.0f}, {-0.25f, 0.92f, 0.0f},
};
// A parent comes before its children here, which pre-order requires; inserting a bone renumbers
// the bone ids used in the poses and in the part calls.
const u32 kParents[kBones] = {0, 0, 1, 0, 3, 0, 5, 6, 7, 5, 9, 10, 5, 12, 13};
// Must agree with kParents: bone 5 is the parent of 6, 9 and 12, so its count is 3. The counts add
// up to 14, one for each bone but the root.
const u32 kChildCounts[kBones] = {3, 1, 0, 1, 0, 3, 1, 1, 0, 1, 1, 0, 1, 1, 0};

glm::vec3 Joint(u32 bone)
{
    return kJoints[bone] * kScale;
}

// Translation from the parent's joint, in built units. Bone 2 gives (0.11, 0.5) - (0.11, 0.92) =
// (0, -0.42), times 9 = (0, -3.78). The root has no real parent, so subtracting its own joint
// would wrongly give zero.
glm::vec3 RestOffset(u32 bone)
{
    return bone == 0 ? Joint(0) : Joint(bone) - Joint(kParents[bone]);
}

// Unit length matters: Turn passes these to glm::angleAxis, which expects a normalized axis.
const glm::vec3 kX(1.0f, 0.0f, 0.0f);
const glm::vec3 kY(0.0f, 1.0f, 0.0f);
const glm::vec3 kZ(0.0f, 0.0f, 1.0f);

// A rounded part: an ellipsoid of `radii` along its own axes, placed at `centre`.
void Ellipsoid(ModelBuilder& b, const glm::vec3& centre, const glm::vec3& radii, const glm::mat3& axes)
{
    // Each ellipsoid takes 15 x 10 = 150 vertices. The figure's 23 parts make 3450, well inside
    // the range of the u16 indices; raising these numbers multiplies that total.
    const int segments = 14;
    const int rings = 9;
    std::vector<u16> index;
    for (int r = 0; r <= rings; ++r)
    {
        const float theta = kPi * static_cast<float>(r) / rings;
        // The last column repeats the positions of the first so that u can reach 1 there instead
        // of wrapping back to 0 across one strip.
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = 2.0f * kPi * static_cast<float>(s) / segments;
            const glm::vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
            // Direction of growing phi, with the sin(theta) factor left out so that it keeps unit
            // length even at the poles.
            const glm::vec3 tangent(-std::sin(phi), 0.0f, -std::cos(phi));
            // Only the radii are scaled here; `centre` must already be in built units, as Limb and
            // Blob pass it.
            const glm::vec3 position = centre + axes * (dir * radii) * kScale;
            // Dividing by the radii gives the true ellipsoid normal; the plain direction would be
            // right only for a sphere. No radius may be zero.
            const glm::vec3 normal = glm::normalize(axes * (dir / radii));
            index.push_back(b.Vertex(position, glm::vec2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings),
                                     normal, axes * tangent));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
    {
        for (int s = 0; s < segments; ++s)
        {
            // a and c lie on the upper ring, d and e below them on the next one.
            const u16 a = index[r * row + s], c = index[r * row + s + 1];
            const u16 d = index[(r + 1) * row + s], e = index[(r + 1) * row + s + 1];
            const glm::vec3 mid = (b.Position(a) + b.Position(e)) * 0.5f;
            // The solid is convex, so the way from its centre to the middle of the patch points
            // outward and can decide the winding.
            const glm::vec3 out = mid - centre;
            // On the first and last rings all vertices meet at a pole, so one triangle of each
            // patch would have no area and is left out.
            if (r > 0)
                b.Triangle(a, d, c, out);
            if (r + 1 < rings)
                b.Triangle(c, d, e, out);
        }
    }
}

// A limb between two points (figure units): an ellipsoid of radius `radius` whose long
// axis runs from one end to the other.
void Limb(ModelBuilder& b, const glm::vec3& from, const glm::vec3& to, float radius)
{
    // The two ends must differ, or the division by the length below fails.
    const glm::vec3 along = to - from;
    const float half = glm::length(along) * 0.5f;
    const glm::vec3 y = along / (2.0f * half);
    // The helper axis must not be parallel to the limb, or the cross product vanishes; kX takes
    // over when the limb runs nearly along z.
    const glm::vec3 x = glm::normalize(glm::cross(y, std::fabs(y.z) < 0.9f ? kZ : kX));
    const glm::vec3 z = glm::cross(x, y);
    // The ellipsoid reaches 0.35 of the radius past each end, so neighbouring limbs overlap at the
    // joint. A thigh has half length 0.21 and radius 0.072, giving 0.21 + 0.0252 = 0.2352.
    Ellipsoid(b, (from + to) * 0.5f * kScale, glm::vec3(radius, half + radius * 0.35f, radius), glm::mat3(x, y, z));
}

void Blob(ModelBuilder& b, const glm::vec3& centre, const glm::vec3& radii)
{
    Ellipsoid(b, centre * kScale, radii, glm::mat3(1.0f));
}

// Rotation keys in degrees about one axis.
std::vector<nox::ModelQuatKey> Turn(const glm::vec3& axis, std::initializer_list<std::pair<float, float>> keys)
{
    std::vector<nox::ModelQuatKey> result;
    for (const auto& key : keys)
        result.push_back({key.first, glm::angleAxis(glm::radians(key.second), axis)});
    return result;
}

// The hips at rest raised by `lift` figure units at each time.
std::vector<nox::ModelVec3Key> Hips(std::initializer_list<std::pair<float, float>> keys)
{
    std::vector<nox::ModelVec3Key> result;
    // A key replaces the rest translation instead of adding to it, so the hip joint is included. A
    // lift of -0.02 becomes -0.18 built units below it.
    for (const auto& key : keys)
        result.push_back({key.first, Joint(0) + glm::vec3(0.0f, key.second * kScale, 0.0f)});
    return result;
}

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
        // A single key at time 0 holds the rest pose for the whole clip. The callback assigns
        // whole key lists, so nothing of these defaults mixes with its own keys.
        track.mTranslationKeys = {{0.0f, RestOffset(bone)}};
        track.mRotationKeys = {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}};
        track.mScaleKeys = {{0.0f, glm::vec3(1.0f)}};
        pose(bone, track);
        clip.mTracks.push_back(track);
    }
    return clip;
}

// Turning a limb by a negative angle about x swings it forward (+z); a shin or forearm
// bends back by a positive one and forward by a negative one.

// The gun arm (right) pointing ahead.
bool AimAhead(u32 bone, nox::ModelTrack& track)
{
    // The forearm turns on top of the upper arm, so the gun arm ends at -88 degrees from hanging,
    // almost level while the chest is upright.
    if (bone == 12)
        track.mRotationKeys = Turn(kX, {{0.0f, -82.0f}});
    else if (bone == 13)
        track.mRotationKeys = Turn(kX, {{0.0f, -6.0f}});
    else
        return false;
    return true;
}

// Keys end at 2 seconds with their starting values, so a clip using this must be 2 seconds long to
// loop without a jump. The arms take opposite signs about z because a positive turn moves a
// hanging arm towards +x, which is outward only on the left.
void Breathe(u32 bone, nox::ModelTrack& track)
{
    // The chest extends upward from its joint, so here a positive angle leans forward, the reverse
    // of a hanging limb.
    if (bone == 5)
        track.mRotationKeys = Turn(kX, {{0.0f, 0.0f}, {1.0f, 3.0f}, {2.0f, 0.0f}});
    else if (bone == 9)
        track.mRotationKeys = Turn(kZ, {{0.0f, 6.0f}, {1.0f, 9.0f}, {2.0f, 6.0f}});
    else if (bone == 12)
        track.mRotationKeys = Turn(kZ, {{0.0f, -6.0f}, {1.0f, -9.0f}, {2.0f, -6.0f}});
    else if (bone == 10 || bone == 13)
        track.mRotationKeys = Turn(kX, {{0.0f, -12.0f}});
    else if (bone == 0)
        track.mTranslationKeys = Hips({{0.0f, 0.0f}, {1.0f, -0.008f}, {2.0f, 0.0f}});
}

// One stride of each leg in `length` seconds, arms swinging against the legs.
void Stride(u32 bone, nox::ModelTrack& track, float length, float reach, bool arms)
{
    // Half, quarter and three-quarter times. `length` must equal the length given to Clip, or the
    // cycle would not close at the clip's end.
    const float h = length * 0.5f, q = length * 0.25f, e = length * 0.75f;
    switch (bone)
    {
    // The hips bob twice per stride, lowest when the thighs are at their extremes and highest as
    // they pass.
    case 0:
        track.mTranslationKeys = Hips({{0.0f, -0.02f}, {q, 0.03f}, {h, -0.02f}, {e, 0.03f}, {length, -0.02f}});
        break;
    // Forward by the full reach, back by 0.8 of it: a reach of 45 swings from -45 to 36 degrees.
    // Bone 3 runs the same curve half a stride later.
    case 1:
        track.mRotationKeys = Turn(kX, {{0.0f, -reach}, {h, reach * 0.8f}, {length, -reach}});
        break;
    // The knee folds most, 95 degrees, at three quarters, while this thigh is swinging forward
    // again. Bone 4 has the same values shifted by half a stride.
    case 2:
        track.mRotationKeys = Turn(kX, {{0.0f, 15.0f}, {q, 20.0f}, {h, 40.0f}, {e, 95.0f}, {length, 15.0f}});
        break;
    case 3:
        track.mRotationKeys = Turn(kX, {{0.0f, reach * 0.8f}, {h, -reach}, {length, reach * 0.8f}});
        break;
    case 4:
        track.mRotationKeys = Turn(kX, {{0.0f, 40.0f}, {q, 95.0f}, {h, 15.0f}, {e, 20.0f}, {length, 40.0f}});
        break;
    case 9:
        if (arms)
            track.mRotationKeys = Turn(kX, {{0.0f, reach * 0.8f}, {h, -reach * 0.8f}, {length, reach * 0.8f}});
        break;
    case 12:
        if (arms)
            track.mRotationKeys = Turn(kX, {{0.0f, -reach * 0.8f}, {h, reach * 0.8f}, {length, -reach * 0.8f}});
        break;
    case 10:
    case 13:
        if (arms)
            track.mRotationKeys = Turn(kX, {{0.0f, -70.0f}});
        break;
    default:
        break;
    }
}

nox::ModelClip Idle()
{
    return Clip("idle02", 2.0f, [](u32 bone, nox::ModelTrack& track) { Breathe(bone, track); });
}

nox::ModelClip Run()
{
    return Clip("run", 0.6f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    Stride(bone, track, 0.6f, 45.0f, true);
                    if (bone == 5)
                        track.mRotationKeys = Turn(kX, {{0.0f, 12.0f}});
                });
}

nox::ModelClip RunFrontShoot()
{
    return Clip("runFrontShoot", 0.6f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    // Aiming goes first and returns, because Stride also writes bones 12 and 13
                    // and would put the arm swing back over the aim.
                    if (AimAhead(bone, track))
                        return;
                    Stride(bone, track, 0.6f, 45.0f, true);
                    if (bone == 5)
                        track.mRotationKeys = Turn(kX, {{0.0f, 8.0f}});
                });
}

nox::ModelClip Shoot()
{
    return Clip("shoot", 2.0f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    // Breathe has keys for both gun arm bones too, so it runs only for the bones
                    // the aim does not claim.
                    if (!AimAhead(bone, track))
                        Breathe(bone, track);
                });
}

nox::ModelClip Fall()
{
    return Clip("fall", 1.0f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    switch (bone)
                    {
                    // At 90 degrees the arms would be level; 95 to 110 keeps them spread slightly
                    // above that.
                    case 9:
                        track.mRotationKeys = Turn(kZ, {{0.0f, 95.0f}, {0.5f, 110.0f}, {1.0f, 95.0f}});
                        break;
                    case 12:
                        track.mRotationKeys = Turn(kZ, {{0.0f, -95.0f}, {0.5f, -110.0f}, {1.0f, -95.0f}});
                        break;
                    case 1:
                        track.mRotationKeys = Turn(kX, {{0.0f, -35.0f}, {0.5f, -20.0f}, {1.0f, -35.0f}});
                        break;
                    case 3:
                        track.mRotationKeys = Turn(kX, {{0.0f, -15.0f}, {0.5f, -30.0f}, {1.0f, -15.0f}});
                        break;
                    case 2:
                    case 4:
                        track.mRotationKeys = Turn(kX, {{0.0f, 50.0f}});
                        break;
                    default:
                        break;
                    }
                });
}

nox::ModelClip Push()
{
    return Clip("push", 1.0f,
                [](u32 bone, nox::ModelTrack& track)
                {
                    // The chest lean carries the arms along: 28 - 100 = -72 degrees for the upper
                    // arm, and -25 more at the elbow brings the forearm to -97, close to level.
                    if (bone == 5)
                        track.mRotationKeys = Turn(kX, {{0.0f, 28.0f}});
                    else if (bone == 9 || bone == 12)
                        track.mRotationKeys = Turn(kX, {{0.0f, -100.0f}});
                    else if (bone == 10 || bone == 13)
                        track.mRotationKeys = Turn(kX, {{0.0f, -25.0f}});
                    else
                        Stride(bone, track, 1.0f, 30.0f, false);
                });
}

// Crouch, spring up with the arms swung high, tuck the legs, and open out to land.
void Jump(u32 bone, nox::ModelTrack& track, bool aiming)
{
    // The last keys differ from the first, so looping this pose would snap at the end. Both clips
    // that use it last 0.8 seconds, the time of the last key.
    switch (bone)
    {
    case 0:
        track.mTranslationKeys = Hips({{0.0f, 0.0f}, {0.1f, -0.12f}, {0.25f, 0.02f}, {0.55f, 0.0f}, {0.8f, 0.0f}});
        break;
    case 1:
    case 3:
        track.mRotationKeys = Turn(kX, {{0.0f, 0.0f}, {0.1f, -45.0f}, {0.25f, 5.0f}, {0.5f, -65.0f}, {0.8f, -20.0f}});
        break;
    case 2:
    case 4:
        track.mRotationKeys = Turn(kX, {{0.0f, 0.0f}, {0.1f, 80.0f}, {0.25f, 5.0f}, {0.5f, 100.0f}, {0.8f, 30.0f}});
        break;
    case 5:
        track.mRotationKeys = Turn(kX, {{0.0f, 0.0f}, {0.1f, 20.0f}, {0.25f, -5.0f}, {0.5f, 10.0f}, {0.8f, 5.0f}});
        break;
    case 9:
        track.mRotationKeys = Turn(kX, {{0.0f, 0.0f}, {0.1f, 30.0f}, {0.25f, -150.0f}, {0.5f, -60.0f}, {0.8f, -20.0f}});
        break;
    case 12:
        if (aiming)
            AimAhead(bone, track);
        else
            track.mRotationKeys =
                Turn(kX, {{0.0f, 0.0f}, {0.1f, 30.0f}, {0.25f, -150.0f}, {0.5f, -60.0f}, {0.8f, -20.0f}});
        break;
    // Without aiming the forearm stays at rest, like the left one.
    case 13:
        if (aiming)
            AimAhead(bone, track);
        break;
    default:
        break;
    }
}

nox::ModelClip JumpStand()
{
    return Clip("jumpStand", 0.8f, [](u32 bone, nox::ModelTrack& track) { Jump(bone, track, false); });
}

nox::ModelClip JumpFrontShoot()
{
    return Clip("jumpFrontShoot", 0.8f, [](u32 bone, nox::ModelTrack& track) { Jump(bone, track, true); });
}

// Reflects points only. Each part is then built afresh from them, so the right side gets proper
// axes and winding rather than inside-out triangles.
glm::vec3 Mirror(const glm::vec3& v)
{
    return glm::vec3(-v.x, v.y, v.z);
}
} // namespace

NamedModel BuildHeroCharacter()
{
    ModelBuilder b;
    // The chosen bone stays in force for all following parts until the next call, so the order of
    // these lines decides the binding.
    const auto part = [&b](u32 bone) { b.SetBone(bone); };

    part(0);
    Blob(b, {0.0f, 0.97f, 0.0f}, {0.16f, 0.1f, 0.11f});
    part(5);
    Blob(b, {0.0f, 1.25f, 0.0f}, {0.19f, 0.2f, 0.12f});
    Blob(b, {0.0f, 1.1f, 0.0f}, {0.15f, 0.08f, 0.1f});
    // The time device on the back.
    Blob(b, {0.0f, 1.26f, -0.15f}, {0.1f, 0.14f, 0.05f});
    // Reaches back to z = -0.22, just past the larger blob's -0.2, so that it shows.
    Blob(b, {0.0f, 1.26f, -0.19f}, {0.05f, 0.05f, 0.03f});
    part(6);
    Limb(b, {0.0f, 1.42f, 0.0f}, {0.0f, 1.5f, 0.0f}, 0.05f);
    part(7);
    Blob(b, {0.0f, 1.54f, 0.0f}, {0.055f, 0.04f, 0.055f});
    part(8);
    Blob(b, {0.0f, 1.66f, 0.01f}, {0.1f, 0.115f, 0.11f});
    // The visor shows where it looks.
    Blob(b, {0.0f, 1.68f, 0.09f}, {0.075f, 0.032f, 0.04f});
    for (int side = 0; side < 2; ++side)
    {
        const auto at = [side](glm::vec3 v) { return side == 0 ? v : Mirror(v); };
        const u32 first = side == 0 ? 9u : 12u;
        part(first);
        Blob(b, at({0.21f, 1.41f, 0.0f}), {0.065f, 0.06f, 0.065f});
        Limb(b, at({0.21f, 1.41f, 0.0f}), at({0.235f, 1.15f, 0.0f}), 0.05f);
        part(first + 1);
        Limb(b, at({0.235f, 1.15f, 0.0f}), at({0.25f, 0.93f, 0.0f}), side == 0 ? 0.043f : 0.062f);
        part(first + 2);
        Blob(b, at({0.25f, 0.87f, 0.0f}), {0.035f, 0.06f, 0.045f});
        const u32 thigh = side == 0 ? 1u : 3u;
        part(thigh);
        Limb(b, at({0.11f, 0.92f, 0.0f}), at({0.11f, 0.5f, 0.0f}), 0.072f);
        part(thigh + 1);
        Limb(b, at({0.11f, 0.5f, 0.0f}), at({0.11f, 0.09f, 0.0f}), 0.056f);
        // There is no foot bone, so the foot follows the shin. Its centre height equals its
        // vertical radius, 0.045, which puts the sole at y = 0.
        Blob(b, at({0.11f, 0.045f, 0.05f}), {0.055f, 0.045f, 0.11f});
    }

    NamedModel model("Hero.NOXModel", b.Finish());
    // Finish marks every mesh as static, so this has to come after it.
    model.mData.mSkinned = 1;
    for (u32 bone = 0; bone < kBones; ++bone)
    {
        nox::ModelBone record;
        record.mChildCount = kChildCounts[bone];
        record.mId = bone;
        record.mHasBind = 1;
        // With no rest rotation, the inverse of a bone's rest placement is just the negated joint.
        // The local offsets along the parent chain add up to that joint, so the rest pose leaves
        // the vertices where they were built.
        record.mBind = glm::translate(glm::mat4(1.0f), -Joint(bone));
        record.mLocal = glm::translate(glm::mat4(1.0f), RestOffset(bone));
        model.mSkin.mBones.push_back(record);
    }
    model.mSkin.mClips = {Idle(), Run(), RunFrontShoot(), Shoot(), Fall(), Push(), JumpStand(), JumpFrontShoot()};
    model.mSkin.mSkin = b.Skin();
    return model;
}
} // namespace modelgen
