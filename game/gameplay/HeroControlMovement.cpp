// The hero's control law: the step's ground probe, the movement step (steering, slope hold,
// jump and boost, stop), the turn, the platform rides and the push.
#include "game/gameplay/HeroControlComponent.h"

#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "game/EditorMode.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/GameplayServices.h"
#include "game/movers/PivotingComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Nothing happens in a level's first moments, while the world settles.
constexpr float kStartDelay = 0.3f;
// Air time after which touching ground is a landing.
constexpr float kLandingAirTime = 0.2f;
constexpr float kDegreesPerRadian = 57.29578f;
// Share of the remaining angle the turn closes per second of progress.
constexpr float kTurnRate = 9.5f;
// Ground flatter than this carries the hero on a turning or rewinding platform.
constexpr float kPlatformNormal = 0.5f;
// As the y part of a unit normal, 0.9 is about 26 degrees from level and 0.5 is 60. Between the
// two, RideRewindingPlatform neither attaches the hero nor detaches it.
constexpr float kRewindingPlatformNormal = 0.9f;
constexpr float kJumpLatchTime = 0.6f;
// Height mismatch beyond which the hero does not rest on a turning platform.
constexpr float kRestingTolerance = 0.1f;
// Two parts of a unit vector cannot both reach 0.85, as their squares would add up to 1.445. Push
// therefore turns the hero and frees an axis for x or for z, but not for both in one step.
constexpr float kAxisAligned = 0.85f;
// Flags of the hero's record below a rewinding platform.
constexpr u32 kPlatformAttachFlags = 120;

// Bits naming what a hero lacks, so each object is reported once.
enum Missing : u32
{
    // Powers of two, so that several gaps fit in one mask and can be compared with
    // mReportedMissing at once.
    kNoBody = 1,
    kNoGravity = 2,
    kNoDrag = 4,
    kNoCollider = 8,
    kNoCamera = 16
};

// The angle of the normal's y part from vertical, in degrees; |y| beyond 1 counts as 1.
float SlopeDegrees(float y)
{
    // Rounding can leave a unit normal slightly longer than 1, and acos would then give NaN. A y
    // of 0.866 gives 30 degrees; a y of 0 gives 90, which is also the answer for the zero normal
    // of a hero without ground.
    return std::acos(std::min(std::fabs(y), 1.0f)) * kDegreesPerRadian;
}

// Vertical speed is left out, so a fast fall does not use up the speed limits that steering is
// tested against.
float Horizontal(const glm::vec3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

bool IsZero(const glm::vec3& v)
{
    // An exact test, because the zero vector is a marker here: no ground for a normal, not riding
    // for the platform offset.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

const nox::Input* Keys()
{
    return nox::System::Instance()->mInput;
}

bool Held(int key)
{
    const nox::Input* input = Keys();
    // Without an input object every key counts as up.
    return input && input->IsKeyPressed(key);
}

bool AnyDirectionHeld()
{
    return Held(NOX_KEY_W) || Held(NOX_KEY_A) || Held(NOX_KEY_S) || Held(NOX_KEY_D);
}

// The object of the contact's body other than the hero (the first unless it is the hero);
// null unless both bodies resolve.
nox::GameObject* Platform(const nox::Contact& contact)
{
    if (!contact.mBodies[0].IsValid() || !contact.mBodies[1].IsValid())
        return nullptr;
    nox::GameObject* first = contact.mBodies[0].operator->();
    // The hero may be either body of the contact, so it is told apart by its name hash and not by
    // its place.
    return first->mNameHash != HeroControlComponent::sHeroNameHash ? first : contact.mBodies[1].operator->();
}

nox::GameObjectHandle HandleOf(nox::GameObject& object)
{
    return nox::GameObjectHandle(object.GetID(), &object);
}
} // namespace

// For the identity orientation forward is (0, 0, -1) and right is (1, 0, 0), so W with D gives (1,
// 0, -1), about 1.41 long: the caller has to normalise. Forward also shortens as the camera tilts,
// to 0.5 at 60 degrees down. On false, the direction is left untouched.
bool HeroControlComponent::KeyDirection(const glm::quat& q, bool w, bool a, bool s, bool d, glm::vec3& direction)
{
    const float x = q.x, y = q.y, z = q.z, qw = q.w;
    // The camera's view direction with y dropped, its right axis, and that without y.
    const glm::vec3 forward(-2.0f * (x * z + qw * y), 0.0f, -(1.0f - 2.0f * x * x - 2.0f * y * y));
    const glm::vec3 right(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * (x * y + qw * z), 2.0f * (x * z - qw * y));
    const glm::vec3 flatRight(right.x, 0.0f, right.z);
    // Opposite keys cancel: A with D gives no sideways part, and W with S falls through to the
    // sideways case below.
    const float side = (d && !a) ? 1.0f : ((a && !d) ? -1.0f : 0.0f);
    if (w && !s)
        direction = forward + side * right;
    else if (s && !w)
        direction = -forward + side * right;
    else if (side != 0.0f)
        direction = side * flatRight;
    else
        return false;
    return true;
}

glm::vec3 HeroControlComponent::SlopeFilter(const glm::vec3& normal, const glm::vec3& d) const
{
    // A zero y means no ground or a vertical face. There is no slope to judge, so steering in the
    // air passes unchanged.
    if (normal.y == 0.0f)
        return d;
    const float slope = SlopeDegrees(normal.y);
    float a1 = 0.0f;
    float a2 = 0.0f;
    if (mGroundContact.mBodies[0].IsValid() && mGroundContact.mBodies[1].IsValid())
    {
        const nox::GameObject* first = mGroundContact.mBodies[0].operator->();
        const nox::GameObject* hero =
            first->mNameHash == sHeroNameHash ? first : mGroundContact.mBodies[1].operator->();
        const glm::quat& q = hero->mOrientation;
        // The clamp keeps asin within its domain when rounding takes the value just past 1.
        const float tilt = std::max(-1.0f, std::min(1.0f, -2.0f * (q.x * q.z - q.w * q.y)));
        a1 = std::asin(tilt) * kDegreesPerRadian;
        a2 = std::atan2(2.0f * (q.w * q.x + q.y * q.z), q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z) *
             kDegreesPerRadian;
    }
    const bool climbable = slope < 90.0f && slope < mMaxInclineAngle && slope > 0.0f;
    // Three things must hold before the direction is dropped: the ground is not level, its slope
    // is not climbable, and a1 or a2 exceeds the limit. With a limit of 45, a slope of 30 passes
    // at once. Both angles stay 0 when a body of the contact does not resolve, and the direction
    // then passes on a steep slope too.
    if (slope != 0.0f && !climbable && (std::fabs(a1) > mMaxInclineAngle || std::fabs(a2) > mMaxInclineAngle))
        return glm::vec3(0.0f);
    return d;
}

// Later code relies on this test: Update and MovementStep use the body, the probe and the gravity
// and drag generators without checking them again. The camera is handed back through the parameter
// and may be null when the answer is false.
bool HeroControlComponent::HasWhatMovementNeeds(nox::Camera*& camera)
{
    nox::System* system = nox::System::Instance();
    const nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    const nox::CollisionDetComponent* collider = mOwner->mCollisionDetComponent;
    camera = system->mCameraManager ? system->mCameraManager->GetMainCamera() : nullptr;
    u32 missing = 0;
    if (!body)
        missing |= kNoBody;
    if (body && !body->FindForceGen(NOX_FG_GRAVITY))
        missing |= kNoGravity;
    if (body && !body->FindForceGen(NOX_FG_DRAG))
        missing |= kNoDrag;
    if (!collider || !collider->mPrimitive || !mGroundProbe)
        missing |= kNoCollider;
    if (!camera)
        missing |= kNoCamera;
    // A gap is logged only when the set differs from the last one reported. A hero without drag
    // (4) is reported once, and again if the camera goes missing as well (20). The stored set is
    // not cleared when the gap closes, so the same set coming back stays quiet.
    if (missing == 0 || missing == mReportedMissing)
        return missing == 0;
    mReportedMissing = missing;
    NOX_LOG(2) << "HeroControlComponent::Update | '" << mOwner->GetName() << "' (" << mOwner->GetArchetypeName()
               << ") lacks" << ((missing & kNoBody) ? " its body" : "")
               << ((missing & kNoGravity) ? " its gravity generator" : "")
               << ((missing & kNoDrag) ? " its drag generator" : "")
               << ((missing & kNoCollider) ? " its collider" : "") << ((missing & kNoCamera) ? " a main camera" : "")
               << " and cannot be steered" << std::endl;
    return false;
}

void HeroControlComponent::Update()
{
    nox::System* system = nox::System::Instance();
    mSoundManager = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
    const nox::FrameRateController* frc = system->mFrameRateController;
    if (!frc || !(frc->mLevelClock > kStartDelay) || !mOwner)
        return;
    nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    // Recorded before the test below, so a hero that cannot be steered still gets its entry, at
    // zero speed when it has no body.
    AddTravel(frc->mLevelClock, body ? glm::length(body->mVelocity) : 0.0f);

    nox::Camera* camera = nullptr;
    if (!HasWhatMovementNeeds(camera))
        return;
    // HoldOnSlope switches gravity off for one step at a time. Switching it on here each step is
    // what lets a hero fall again after it leaves the slope.
    body->FindForceGen(NOX_FG_GRAVITY)->mActive = 1;

    PlaceProbe();
    // Emptied first, so that without a physics manager or a current state the hero counts as being
    // in the air and last step's ground is not kept.
    mGroundContact = nox::Contact();
    const nox::GameState* state = system->mStateManager ? system->mStateManager->GetCurrentState() : nullptr;
    if (system->mPhysicsManager && state)
        mGroundContact = system->mPhysicsManager->QueryPrimitive(*mGroundProbe, state->mPhysicsObjects,
                                                                 HandleOf(*mOwner));

    if (IsZero(mGroundContact.mContactNormal))
    {
        mStateFlags = static_cast<u8>(mStateFlags & ~kGrounded);
    }
    else
    {
        // Has to come before the air time is reset below. A hop of 0.15 s lands without sound or
        // dust.
        if (mAirTime >= kLandingAirTime)
            Land();
        mStateFlags = static_cast<u8>(mStateFlags | kGrounded);
    }
    // Only a y part of 1 or more counts as flat. A normal with y = 0.9999 is about 0.8 degrees off
    // and already sets the flag, which turns off the immediate stop in MovementStep and leaves the
    // hero to HoldOnSlope.
    if (SlopeDegrees(mGroundContact.mContactNormal.y) != 0.0f)
        mStateFlags = static_cast<u8>(mStateFlags | kOnSlope);
    else
        mStateFlags = static_cast<u8>(mStateFlags & ~kOnSlope);
    mAirTime = IsGrounded() ? 0.0f : mAirTime + frc->mStep;

    if (HasControl() && IsEditorGameMode())
        MovementStep(*body, *camera);
}

void HeroControlComponent::HoldOnSlope(nox::PhysicsComponent& body, const glm::vec3& normal)
{
    const float slope = SlopeDegrees(normal.y);
    // Level ground is left out because MovementStep stops the hero there outright. Slopes at or
    // above the limit get no hold, so gravity can pull the hero down.
    if (slope > 0.0f && slope < 90.0f && slope < mMaxInclineAngle)
    {
        // Applied once a step, whatever the step's length: ten steps leave about 35 percent of the
        // velocity. Gravity then stays off until the next Update.
        body.mVelocity *= 0.9f;
        body.FindForceGen(NOX_FG_GRAVITY)->mActive = 0;
    }
}

void HeroControlComponent::MovementStep(nox::PhysicsComponent& body, nox::Camera& camera)
{
    const nox::Input* input = Keys();
    const glm::vec3 n = mGroundContact.mContactNormal;
    const glm::vec3 flat(n.x, std::fabs(n.y), n.z);
    // Cleared first, so that a step without keys ends with a zero direction, which Push takes as
    // not pushing.
    mMoveDirection = glm::vec3(0.0f);

    glm::vec3 d(0.0f);
    if (KeyDirection(camera.GetOrientation(), Held(NOX_KEY_W), Held(NOX_KEY_A), Held(NOX_KEY_S), Held(NOX_KEY_D), d))
    {
        const glm::vec3 up = mOwner->mOrientation * glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 side = glm::cross(up, d);
        // A direction that is zero or parallel to the hero's up axis has no side axis to build a
        // basis from, so the old target stays. The basis is made from the side axis and not from
        // the direction: up (0, 1, 0) with d (0, 0, -1) gives (-1, 0, 0).
        if (glm::dot(side, side) > 0.0f)
        {
            glm::mat4 basis(1.0f);
            nox::BasisFromDirection(basis, side);
            mTargetOrientation = PlusZero(glm::quat_cast(glm::mat3(basis)));
        }
        // Restarted in every step with a direction, so while a key is held Turn closes the same
        // share of the remaining angle each step: about 0.16 at 60 steps a second. After release
        // the progress builds up and reaches 1 in about a tenth of a second.
        mTurnProgress = 0.0f;
        glm::vec3 g = SlopeFilter(flat, d);
        // A near-zero vector is not normalised, since dividing by its length would give garbage;
        // the zero from SlopeFilter stays zero.
        if (glm::length(g) > 0.001f)
            g = glm::normalize(g);
        mMoveDirection = g;
    }
    mMoveDirection *= mForceForward;
    const glm::vec3 force = mMoveDirection;
    const float forceLength = glm::length(force);

    // Steering.
    if (IsGrounded())
    {
        if (forceLength == 0.0f)
            HoldOnSlope(body, flat);
        // The limit works by withholding force and not by cutting the velocity. The last push may
        // carry the hero slightly past it, and no more is added until the speed has dropped back.
        if (Horizontal(body.mVelocity) <= mMaxSpeed)
        {
            body.SetAwake(true);
            body.mForceAccum += force;
        }
    }
    else if (Horizontal(body.mVelocity) <= mAirControlFactor * mMaxSpeed)
    {
        body.SetAwake(true);
        body.mForceAccum += force;
    }

    // Jump and boost.
    glm::vec3 jump(0.0f);
    const glm::vec3 up = mOwner->mOrientation * glm::vec3(0.0f, 1.0f, 0.0f);
    const bool spaceTriggered = input && input->IsKeyTriggered(NOX_KEY_SPACE);
    const bool spaceHeld = input && input->IsKeyPressed(NOX_KEY_SPACE);
    // Needs a fresh press: Space still held from the last jump does not start another on landing.
    // The impulse follows the hero's own up axis, so a tilted hero jumps at a tilt.
    if (IsGrounded() && spaceTriggered)
    {
        jump = mForceUp * up;
        mStateFlags = static_cast<u8>(mStateFlags | kJumpBoost);
        TakeOff();
        // This comes on top of the steering force already added above, and only horizontally, so
        // that a running jump carries further without gaining height.
        if (Horizontal(force) > 0.001f)
        {
            jump.x += force.x;
            jump.z += force.z;
        }
        // Cleared at once, so that the rest of this step treats the hero as airborne and the stop
        // on flat ground does not take its sideways speed.
        mStateFlags = static_cast<u8>(mStateFlags & ~kGrounded);
    }
    else if (!IsGrounded() && (mStateFlags & kJumpBoost) && spaceHeld)
    {
        // The cap counts steps and not seconds. With a ForceAir of 10 and a multiplier of 3, the
        // sum goes 10, 20, 30, so three steps are boosted and the fourth ends the boost.
        if (mAirBoost < mForceAir * mMaxForceAirMultiplier)
        {
            mAirBoost += mForceAir;
            jump = mForceAir * up;
            if (Horizontal(force) > 0.0f)
            {
                // The generator is known to exist from HasWhatMovementNeeds. The cast relies on
                // the one found under the drag type being a DragForceGenerator.
                const auto* drag = static_cast<const nox::DragForceGenerator*>(body.FindForceGen(NOX_FG_DRAG));
                jump += mAirControlFactor * mForwardJumpBias * drag->mK2 * glm::vec3(force.x, 0.0f, force.z);
            }
        }
        else
        {
            mStateFlags = static_cast<u8>(mStateFlags & ~kJumpBoost);
            mAirBoost = 0.0f;
        }
    }
    // Letting go ends the boost early, and the sum returns to zero so that the next jump has its
    // full allowance.
    if ((mStateFlags & kJumpBoost) && input && input->IsKeyReleased(NOX_KEY_SPACE))
    {
        mStateFlags = static_cast<u8>(mStateFlags & ~kJumpBoost);
        mAirBoost = 0.0f;
    }

    // Stop at once on flat ground.
    if (forceLength < 0.001f && IsGrounded() && !(mStateFlags & kOnSlope))
    {
        // The vertical speed is left to the physics.
        body.mVelocity.x = 0.0f;
        body.mVelocity.z = 0.0f;
    }
    if (!IsZero(jump))
    {
        // The hero leaves any platform this step.
        mPlatformOffset = glm::vec3(0.0f);
        // PostUpdate reads this normal for both platform rides. Left in place, RideTurningPlatform
        // would set the hero back to its riding height and undo the jump. Boosted steps pass here
        // too.
        mGroundContact.mContactNormal = glm::vec3(0.0f);
    }
    body.SetAwake(true);
    body.mForceAccum += jump;
    if (forceLength > 0.001f)
        mStateFlags = static_cast<u8>(mStateFlags | kMoving);
    else
        mStateFlags = static_cast<u8>(mStateFlags & ~kMoving);

    // Asked once, so that the lean and the clips agree within the step.
    const bool engaged = BeamEngaged();
    LookAndLean(camera, engaged);
    AnimateAndStep(engaged, StepSeconds());
    // Done last, because the vector still holds the full steering force up to here, while the
    // thresholds in Push expect a unit vector.
    if (glm::length(mMoveDirection) > 0.001f)
        mMoveDirection = glm::normalize(mMoveDirection);
}

void HeroControlComponent::Turn(float dt)
{
    // Held at 1, where the interpolation ends on the target itself.
    mTurnProgress = nox::Clamp(mTurnProgress + kTurnRate * dt, 0.0f, 1.0f);
    const glm::quat& q = mOwner->mOrientation;
    const glm::quat& t = mTargetOrientation;
    if ((q.x != t.x || q.y != t.y || q.z != t.z || q.w != t.w) && HasControl())
    {
        // The interpolation starts from the present orientation and not from where the turn began,
        // so the progress is a share of what is left. Once both are equal the transform is no
        // longer marked as changed.
        mOwner->mOrientation = nox::Slerp(q, t, mTurnProgress);
        MarkTransformChanged(*mOwner);
    }
}

void HeroControlComponent::PostUpdate()
{
    if (!mOwner)
        return;
    const float dt = StepSeconds();
    nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    // The ride comes before Push because it overwrites the orientation; a turn made by Push then
    // acts on the carried one and is not lost in this step.
    if (body)
        RideTurningPlatform(*body, dt);
    RideRewindingPlatform(dt);
    if (body)
        Push(*body, dt);
    // A push lasts one step: it goes on only if the target is set again before the next
    // PostUpdate.
    mPushTarget = nox::GameObjectHandle();
}

void HeroControlComponent::RideTurningPlatform(nox::PhysicsComponent& body, float dt)
{
    if (IsZero(mGroundContact.mContactNormal))
    {
        // Forgetting the place makes the next contact measure a new one, instead of pulling the
        // hero back to where it last stood.
        mPlatformOffset = glm::vec3(0.0f);
        return;
    }
    nox::GameObject* platform = Platform(mGroundContact);
    if (!platform)
        return;
    const auto* rotation = platform->FindComponent<RotatingObjectComponent>();
    const auto* pivot = platform->FindComponent<PivotingComponent>();
    const glm::vec3 vertical(0.0f, 1.0f, 0.0f);
    if (!rotation && !pivot)
        return;
    // The comparison is exact, so an axis of (0, -1, 0) is turned away as well.
    if ((rotation && rotation->mAxisAngle != vertical) || (pivot && pivot->mAxisAngle != vertical))
        return;
    // If the platform has both components, the rotating one's speed decides. The test above
    // guarantees that the pivot exists when the rotation does not.
    if ((rotation ? rotation->mSpeed : pivot->mSpeed) == 0.0f)
        return;
    const nox::CollisionPrimitive* own =
        mOwner->mCollisionDetComponent ? mOwner->mCollisionDetComponent->mPrimitive : nullptr;
    const nox::CollisionPrimitive* under =
        platform->mCollisionDetComponent ? platform->mCollisionDetComponent->mPrimitive : nullptr;
    // Both heights are needed below, and the hero's collider is used again at the end without
    // another check.
    if (!own || !under)
        return;

    if (IsZero(mPlatformOffset))
    {
        // First contact: the hero's place on the platform, if it rests on top of it.
        mPlatformOffset = PlusZero(glm::vec3(platform->GetInverseWorldMatrix() * glm::vec4(mOwner->mPosition, 1.0f)));
        const float h = own->GetWorldPosition().y - under->GetWorldPosition().y;
        const float s = 0.5f * own->GetWorldSize().y + 0.5f * under->GetWorldSize().y;
        mPlatformOrientation = PlusZero(glm::inverse(platform->mOrientation) * mOwner->mOrientation);
        // A hero 2.0 high on a platform 0.5 high rests with the centres 1.25 apart, so gaps of
        // 1.15 to 1.35 are accepted. A hero touching the platform's side fails this, and the
        // cleared offset makes the next step try again.
        if (std::fabs(h - s) > kRestingTolerance)
        {
            mPlatformOffset = glm::vec3(0.0f);
            return;
        }
    }
    // The player's own turning is carried along.
    if (AnyDirectionHeld())
        mPlatformOrientation = PlusZero(glm::inverse(platform->mOrientation) * mOwner->mOrientation);
    // The stored place is turned back to the world with the platform's present matrix, so its
    // motion since the last step moves the hero. At unit scale, an offset of (2, 0, 0) becomes (0,
    // 0, -2) from the centre after a quarter turn about y.
    const glm::vec3 carried(platform->GetWorldMatrix() * glm::vec4(mPlatformOffset, 1.0f));
    // Walking adds only x and z; the height comes from the platform, so gravity cannot press the
    // hero into it.
    mOwner->mPosition = glm::vec3(carried.x + body.mVelocity.x * dt, carried.y, carried.z + body.mVelocity.z * dt);
    mOwner->mOrientation = platform->mOrientation * mPlatformOrientation;
    MarkTransformChanged(*mOwner);
    // The hero was moved outside the physics, so its collider has to be brought along.
    mOwner->mCollisionDetComponent->mPrimitive->UpdateTransform();
    // Measured again to keep the distance walked in this step; with the old offset the next step
    // would put the hero back.
    mPlatformOffset = PlusZero(glm::vec3(platform->GetInverseWorldMatrix() * glm::vec4(mOwner->mPosition, 1.0f)));
}

void HeroControlComponent::RideRewindingPlatform(float dt)
{
    const bool moving = AnyDirectionHeld();
    if (Held(NOX_KEY_SPACE))
        sJumpLatch = true;
    if (sJumpLatch)
    {
        // The time runs from the moment the latch is set, so a tap on Space keeps the hero from
        // being hung for 0.6 s.
        mJumpLatchTimer += dt;
        if (mJumpLatchTimer > kJumpLatchTime)
        {
            mJumpLatchTimer = 0.0f;
            sJumpLatch = false;
        }
    }
    const float ny = std::fabs(mGroundContact.mContactNormal.y);
    // Without ground ny is 0, so a fall or a jump detaches the hero here too.
    if (ny <= kPlatformNormal || sJumpLatch || moving)
    {
        if (nox::AttachmentComponent* attachment = mOwner->mAttachmentComponent)
            attachment->Detach();
        return;
    }
    nox::GameObject* platform = Platform(mGroundContact);
    if (!platform)
        return;
    const auto* time = platform->FindComponent<TimeRewindComponent>();
    if (!time || ny <= kRewindingPlatformNormal)
        return;
    // A platform that can rewind but is not a ghost at present lets go of a hero it was carrying.
    if (!time->IsGhost())
    {
        nox::AttachmentComponent::DetachObject(HandleOf(*mOwner));
        return;
    }
    const nox::CollisionPrimitive* under =
        platform->mCollisionDetComponent ? platform->mCollisionDetComponent->mPrimitive : nullptr;
    // Only a sphere is barred; a platform without a collider still takes the hero. This is reached
    // again in each step the hero stands there, so Attach may meet a hero that already hangs.
    if (IsGrounded() && !sJumpLatch && !(under && under->GetType() == NOX_PR_SPHERE))
        if (nox::AttachmentComponent* carrier = platform->GetAttachmentComponent())
            carrier->Attach(HandleOf(*mOwner), HashString("default"), true, kPlatformAttachFlags);
}

void HeroControlComponent::Push(nox::PhysicsComponent& body, float dt)
{
    if (!mPushTarget.IsValid())
    {
        mPushTimer -= dt;
        // This is also the ordinary path: with no push around, the timer is below zero and the
        // hero turns here each step. For 0.05 s after a contact, about three steps at 60 a second,
        // turning waits and a frozen axis stays frozen, so a brief gap in the contact does not
        // break the push.
        if (mPushTimer <= 0.0f)
        {
            Turn(dt);
            body.mFreezePosition[0] = 0;
            body.mFreezePosition[2] = 0;
        }
        return;
    }
    const nox::Contact ground = mGroundContact;
    if (ground.mBodies[0].IsValid() && ground.mBodies[1].IsValid())
    {
        const bool heroFirst = ground.mBodies[0]->GetArchetypeName() == "Hero.xml";
        const nox::GameObjectHandle& under = heroFirst ? ground.mBodies[1] : ground.mBodies[0];
        // Standing on the pushable is not pushing it.
        if (under.GetID() == mPushTarget.GetID())
            return;
    }
    // Touching a pushable without steering is no push: no clip plays and the frozen axes stay as
    // they are.
    if (glm::dot(mMoveDirection, mMoveDirection) <= 0.001f)
        return;
    PlayPushClip(body);
    // A push along x frees x and leaves z as it was, which keeps the hero on the line of the push.
    // A diagonal such as (0.71, 0, 0.71) passes neither test, so the hero does not turn and no
    // axis is freed.
    if (std::fabs(mMoveDirection.x) >= kAxisAligned)
    {
        Turn(dt);
        body.mFreezePosition[0] = 0;
    }
    if (std::fabs(mMoveDirection.z) >= kAxisAligned)
    {
        Turn(dt);
        body.mFreezePosition[2] = 0;
    }
}
