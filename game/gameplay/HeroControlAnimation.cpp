// What the hero shows and sounds like: landing and take-off sounds and dust, the head's
// lean towards the camera's view, the clips and the footsteps.
#include "game/gameplay/HeroControlComponent.h"

#include "core/HashString.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/GameplayServices.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Camera.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
// Speed (units per second) at which the run plays at its own pace.
constexpr float kRunPace = 70.0f;
constexpr float kFootstepInterval = 0.38f;
// Air time after which the hero falls, and the fall's pace.
constexpr float kFallAirTime = 0.85f;
constexpr float kFallClipSpeed = 0.85f;
constexpr float kIdleClipSpeed = 0.45f;
constexpr float kJumpClipSpeed = 1.1f;
// Landings after less air time than these are light, then medium; longer ones heavy.
constexpr float kLightLanding = 0.6f;
constexpr float kMediumLanding = 1.0f;

const char* const kFootsteps[] = {"Run0.xml", "Run1.xml", "Run2.xml"};

// Clips are compared by hash, so the name must be spelled exactly as it was when the clip was set.
bool IsClip(const nox::AnimationComponent& animation, const char* name)
{
    return animation.mClipId == HashString(name);
}

// The clip plays on while it is `name` and has not ended.
bool Unfinished(const nox::AnimationComponent& animation, const char* name)
{
    return IsClip(animation, name) && !animation.HasEnded();
}

glm::quat AboutAxis(float degrees, const glm::vec3& axis)
{
    const float half = degrees / kDegreesPerRadian * 0.5f;
    const glm::vec3 v = axis * std::sin(half);
    return glm::quat(std::cos(half), v.x, v.y, v.z);
}
} // namespace

void HeroControlComponent::Play(const char* sound)
{
    if (mSoundManager && mOwner)
        mSoundManager->Play(sound, nox::GameObjectHandle(mOwner->GetID(), mOwner), 1.0f, false, false, 0);
}

// Reads mAirTime to choose the sound, so it has to run before that time is cleared. An air time of
// 0.7 s, for example, is past the light limit of 0.6 but under 1.0 and plays the medium landing.
void HeroControlComponent::Land()
{
    const glm::vec3 at = mOwner->mPosition;
    NOX_LOG(0) << "HeroControlComponent::Land | '" << mOwner->GetName() << "' lands at (" << at.x << ", " << at.y
               << ", " << at.z << ") after " << mAirTime << " s in the air" << std::endl;
    Play(mAirTime < kLightLanding ? "LandingLight.xml"
                                  : (mAirTime < kMediumLanding ? "LandingMedium.xml" : "LandingHeavy.xml"));
    if (nox::GameObjectManager* objects = Objects())
        objects->MakeInstanceAt("ParticleHeroLand.xml", mOwner->mPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void HeroControlComponent::TakeOff()
{
    const glm::vec3 at = mOwner->mPosition;
    NOX_LOG(0) << "HeroControlComponent::TakeOff | '" << mOwner->GetName() << "' jumps at (" << at.x << ", " << at.y
               << ", " << at.z << ")" << std::endl;
    if (nox::GameObjectManager* objects = Objects())
        objects->MakeInstanceAt("ParticleHeroJump.xml", mOwner->mPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Play("Jump.xml");
    // Setting the idle clip first makes the jump start from its beginning.
    PlayAnimation("idle02", -1.0f, true);
    PlayAnimation((mStateFlags & kMoving) ? "jumpFrontShoot" : "jumpStand", kJumpClipSpeed, false);
}

bool HeroControlComponent::BeamEngaged() const
{
    const TimeRewindStreamGunComponent* gun = mOwner ? mOwner->FindComponent<TimeRewindStreamGunComponent>() : nullptr;
    return gun && gun->mEngagedTarget.IsValid();
}

// The factors build on each other, so their order matters: the flip for looking behind can change
// the sign that picks the next factor. Standing with look.y 0.5 and a negative z gives -0.15,
// which then counts as looking down and becomes -0.0375. While the beam is engaged or control is
// lost, the bones are reset and mLookDirection keeps its last value.
void HeroControlComponent::LookAndLean(nox::Camera& camera, bool beamEngaged)
{
    nox::AnimationComponent* animation = Animation();
    if (!animation)
        return;
    if (beamEngaged || !HasControl())
    {
        animation->ResetBoneRotation(kNeckBone);
        animation->ResetBoneRotation(kHeadBone);
        return;
    }
    // The view in the hero's frame; looking behind it the head tips the other way, and it
    // leans less while running and less down than up.
    glm::vec3 look = glm::inverse(mOwner->mOrientation) * camera.GetForward();
    if (look.z < 0.0f)
        look.y *= -0.3f;
    if (mStateFlags & kMoving)
        look.y *= look.y > 0.0f ? 0.4f : 0.35f;
    else if (look.y < 0.0f)
        look.y *= 0.25f;
    // Comes last because it replaces whatever the factors above have made of look.y.
    const nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    if (body && (body->mFreezePosition[0] || body->mFreezePosition[2]))
        look.y = 0.1f; // pushing: eyes on the pushable
    mLookDirection = PlusZero(look);
    LeanHead(*animation, look);
}

// The axis is the cross product of the z axis and look, so turning about it carries straight ahead
// towards the view. For look (0.6, 0, 0.8) it is (0, 0.6, 0) and the angle is 36.9 degrees, cut to
// 35 for the neck and 30 for the head. An axis of 0.15 or shorter means a view nearly straight
// ahead or behind; resetting then also avoids dividing by zero.
void HeroControlComponent::LeanHead(nox::AnimationComponent& animation, const glm::vec3& look)
{
    glm::vec3 axis(-look.y, look.x, 0.0f);
    const float length = glm::length(look);
    const float axisLength = glm::length(axis);
    if (!(axisLength > 0.15f) || !(length > 0.0f))
    {
        animation.ResetBoneRotation(kNeckBone);
        animation.ResetBoneRotation(kHeadBone);
        return;
    }
    axis /= axisLength;
    // LookAndLean scales look.y, so look is no unit vector and z must be divided by its length.
    // The clamp stops a rounding error past 1 from turning acos into NaN.
    const float angle = std::acos(std::max(-1.0f, std::min(1.0f, look.z / length))) * kDegreesPerRadian;
    animation.SetBoneRotation(kNeckBone, AboutAxis(std::min(angle, 35.0f), axis), 0.2f);
    animation.SetBoneRotation(kHeadBone, AboutAxis(std::min(angle, 30.0f), axis), 0.1f);
}

// Chooses a clip from three facts: moving or not, grounded or not, beam engaged or not. An
// unfinished jump clip may hold the choice back so that it can play out. Only the moving path goes
// on to set the pace and sound the footsteps.
void HeroControlComponent::AnimateAndStep(bool beamEngaged, float dt)
{
    nox::AnimationComponent* animation = Animation();
    const nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    if (!animation || !body)
        return;
    nox::AnimationComponent& a = *animation;
    if (!(mStateFlags & kMoving))
    {
        if (IsGrounded())
        {
            mIdleTime += dt;
            if (beamEngaged)
            {
                if (!Unfinished(a, "jumpFrontShoot"))
                    PlayAnimation("shoot", -1.0f, true);
            }
            else if (!Unfinished(a, "jumpStand"))
            {
                PlayAnimation("idle02", kIdleClipSpeed, true);
            }
        }
        else
        {
            // Up to 0.85 s in the air the current clip stays, so short hops never show the fall.
            if (!Unfinished(a, "jumpFrontShoot") && mAirTime > kFallAirTime)
                PlayAnimation("fall", kFallClipSpeed, true);
            mIdleTime = 0.0f;
        }
        return;
    }

    mIdleTime = 0.0f;
    // A speed of 70 gives pace 1 and 35 gives 0.5, which ties the stride to the ground covered.
    float pace = glm::length(body->mVelocity) / kRunPace;
    if (IsGrounded())
    {
        const bool pushing = IsClip(a, "push") && mPushTimer > -0.1f;
        if (!pushing && !Unfinished(a, "jumpFrontShoot"))
            PlayAnimation(beamEngaged ? "runFrontShoot" : "run", -1.0f, true);
    }
    else if (!Unfinished(a, "jumpFrontShoot"))
    {
        if (beamEngaged)
            PlayAnimation("shoot", -1.0f, true);
        else if (mAirTime > kFallAirTime)
            PlayAnimation("fall", kFallClipSpeed, true);
    }
    // Below 3.5 units per second the clip is held still, which also silences the footsteps.
    if (pace < 0.05f)
        pace = 0.0f;
    // Set after the PlayAnimation calls, so the pace wins over the speed passed to them.
    a.mSpeed = pace;
    if (!IsGrounded() || !(pace > 0.0f))
        return;
    mFootstepTimer += dt;
    // With steps of 1/60 s a footstep sounds on every 23rd step, since 0.38 * 60 is 22.8. The
    // timer restarts from 0 and drops the excess.
    if (mFootstepTimer >= kFootstepInterval)
    {
        mFootstepTimer = 0.0f;
        if (mFootstepIndex < 3)
            Play(kFootsteps[mFootstepIndex]);
        mFootstepIndex = nox::Wrap(static_cast<u8>(mFootstepIndex + 1), static_cast<u8>(0), static_cast<u8>(2));
    }
}

// The distance actually moved decides whether the clip runs, the velocity only how fast. A step of
// 0.03 units squares to 0.0009 and holds the clip still; 0.04 squares to 0.0016 and lets it run.
void HeroControlComponent::PlayPushClip(const nox::PhysicsComponent& body)
{
    const glm::vec3 moved = mOwner->mPosition - mOwner->mPrevPosition;
    const float pace = glm::dot(moved, moved) <= 0.001f ? 0.0f : glm::length(body.mVelocity) / kRunPace;
    PlayAnimation("push", pace, true);
}
