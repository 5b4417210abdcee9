// The hero's data: construction, settings, copy, Init, the rewind record, the cinematic
// hand-over and the ground probe. The control law is in HeroControlMovement.cpp, the looks
// and sounds in HeroControlAnimation.cpp.
#include "game/gameplay/HeroControlComponent.h"

#include "ai/BSplineMessage.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/System.h"
#include "objects/ComponentSettings.h"
#include "graphics/AnimationComponent.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include <iterator>

namespace
{
// Init and the start of a cinematic both stand the hero in this clip at this speed.
const char* const kIdleClip = "idle02";
constexpr float kIdleClipSpeed = 0.45f;
// Each primitive's probe is this much of the collider in every extent.
constexpr float kProbeScale = 0.9f;

// A quaternion goes in as four separate fields, so each part gets its own mask bit. Without a
// master each part is handed a null of its own, because taking a member's address through a null
// pointer is not allowed.
template <class Record> void RecordQuat(Record& record, glm::quat& value, const glm::quat* master)
{
    record.Field(value.x, master ? &master->x : nullptr);
    record.Field(value.y, master ? &master->y : nullptr);
    record.Field(value.z, master ? &master->z : nullptr);
    record.Field(value.w, master ? &master->w : nullptr);
}
} // namespace

// Hashed once, so that telling the hero from a platform costs one integer comparison with
// mNameHash.
const u32 HeroControlComponent::sHeroNameHash = HashString("Hero");
bool HeroControlComponent::sJumpLatch = false;

// Forces and limits start at zero, so a hero whose settings were neither parsed nor copied gets no
// steering or jump force. The two orientations start as the identity; glm's constructor takes w
// first.
HeroControlComponent::HeroControlComponent()
    : nox::MessageHandlingComponent<HeroControlComponent>(kComponentType), mStateFlags(kControlEnabled),
      mForceForward(0.0f), mForceUp(0.0f), mForceAir(0.0f), mAirBoost(0.0f), mMaxForceAirMultiplier(0.0f),
      mMaxSpeed(0.0f), mMaxInclineAngle(0.0f), mAirControlFactor(0.0f), mForwardJumpBias(0.0f), mSensitivity(1.0f),
      mAirTime(0.0f), mGroundProbe(nullptr), mPlatformOffset(0.0f), mPlatformOrientation(1.0f, 0.0f, 0.0f, 0.0f),
      mSoundManager(nullptr), mFootstepTimer(0.0f), mFootstepIndex(0), mIdleTime(0.0f),
      mTargetOrientation(1.0f, 0.0f, 0.0f, 0.0f), mTurnProgress(0.0f), mLookDirection(0.0f), mMoveDirection(0.0f),
      mPushTimer(0.0f), mJumpLatchTimer(0.0f), mReportedMissing(0)
{
}

HeroControlComponent::~HeroControlComponent()
{
    mDistanceHistory.clear();
    // The probe is a raw pointer that this component owns, so it has to be handed back to the
    // physics manager here.
    ReleaseProbe();
}

// Saving and loading both run this one list, so their orders cannot drift apart. The place of a
// call decides its mask bit: a field inserted before mAirTime would shift the bit of every later
// field. The 23 bits used leave nine free in the u32, and a new field belongs at the end.
template <class Record> void HeroControlComponent::RecordFields(Record& record, const HeroControlComponent* m)
{
    record.Field(mForceForward, m ? &m->mForceForward : nullptr);
    record.Field(mForceUp, m ? &m->mForceUp : nullptr);
    record.Field(mStateFlags, m ? &m->mStateFlags : nullptr);
    record.Field(mAirTime, m ? &m->mAirTime : nullptr);
    record.Field(mFootstepTimer, m ? &m->mFootstepTimer : nullptr);
    record.Field(mFootstepIndex, m ? &m->mFootstepIndex : nullptr);
    nox::RecordEachAxis(record, mPlatformOffset, m ? &m->mPlatformOffset : nullptr);
    record.Field(mIdleTime, m ? &m->mIdleTime : nullptr);
    RecordQuat(record, mTargetOrientation, m ? &m->mTargetOrientation : nullptr);
    record.Field(mTurnProgress, m ? &m->mTurnProgress : nullptr);
    RecordQuat(record, mPlatformOrientation, m ? &m->mPlatformOrientation : nullptr);
    nox::RecordEachAxis(record, mLookDirection, m ? &m->mLookDirection : nullptr);
    record.Field(mJumpLatchTimer, m ? &m->mJumpLatchTimer : nullptr);
}

// One list of tags and members serves both ParseXMLElement and SaveXML, so a setting is written
// under the same tag it is read from.
template <class Settings> void HeroControlComponent::SettingFields(Settings& s)
{
    s.Field("ForceForward", &HeroControlComponent::mForceForward);
    s.Field("ForceUp", &HeroControlComponent::mForceUp);
    s.Field("ForceAir", &HeroControlComponent::mForceAir);
    s.Field("MaxForceAirMultiplier", &HeroControlComponent::mMaxForceAirMultiplier);
    s.Field("MaxInclineAngle", &HeroControlComponent::mMaxInclineAngle);
    s.Field("MaxSpeed", &HeroControlComponent::mMaxSpeed);
    s.Field("AirControlFactor", &HeroControlComponent::mAirControlFactor);
    s.Field("ForwardJumpBias", &HeroControlComponent::mForwardJumpBias);
}

void HeroControlComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    // The mask type must be the same here and in LoadState, since its width is part of the record.
    nox::SaveRecord<u32>(*this, *pool, static_cast<const HeroControlComponent*>(master), delta);
}

void HeroControlComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    // The control bit comes back with the other flags: a camera path is recorded too, so a
    // record from within its sweep plays the sweep again, and its end gives control back.
    nox::LoadRecord<u32>(*this, *pool, static_cast<const HeroControlComponent*>(master));
    // The push timer is not recorded. At zero, the first PostUpdate without a push turns the hero
    // and frees its x and z at once, instead of waiting out a contact from before the load.
    mPushTimer = 0.0f;
    // One entry per loaded step, so that the history follows the rewind back.
    if (!mDistanceHistory.empty())
        mDistanceHistory.erase(std::prev(mDistanceHistory.end()));
    // Called ahead of the owner test because it copes with a null owner itself: it then only gives
    // the old probe back.
    CreateProbe();
    if (!mOwner)
        return;
    nox::AnimationComponent* animation = Animation();
    if (!animation)
        return;
    if (BeamEngaged())
    {
        // The beam's pose takes no lean, so a turn left on these bones from before the load has to
        // be undone.
        animation->ResetBoneRotation(kNeckBone);
        animation->ResetBoneRotation(kHeadBone);
    }
    else
    {
        // The restored look direction is the lean's own result, already in the hero's
        // frame: the head takes the lean it had, without turning the vector again.
        LeanHead(*animation, mLookDirection);
    }
}

void HeroControlComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                           const tinyxml2::XMLElement*)
{
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "Unrecognised tag: '" << name << "' in hero control component" << std::endl;
}

// The source must be a HeroControlComponent, as the cast does not check it. The ground probe is
// left out on purpose: two components holding the same pointer would both give it back, so the
// copy makes its own in Init. The control bit is copied with the other flags, so a copy taken
// during a cinematic starts without control.
void HeroControlComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const HeroControlComponent*>(source);
    mForceForward = s->mForceForward;
    mForceUp = s->mForceUp;
    mStateFlags = s->mStateFlags;
    mForceAir = s->mForceAir;
    mMaxForceAirMultiplier = s->mMaxForceAirMultiplier;
    mMaxInclineAngle = s->mMaxInclineAngle;
    mMaxSpeed = s->mMaxSpeed;
    mAirControlFactor = s->mAirControlFactor;
    mForwardJumpBias = s->mForwardJumpBias;
    mAirTime = s->mAirTime;
    mFootstepTimer = s->mFootstepTimer;
    mGroundContact = s->mGroundContact;
    mFootstepIndex = s->mFootstepIndex;
    mPlatformOrientation = s->mPlatformOrientation;
    mPlatformOffset = s->mPlatformOffset;
    mIdleTime = s->mIdleTime;
    mTargetOrientation = s->mTargetOrientation;
    mTurnProgress = s->mTurnProgress;
    mLookDirection = s->mLookDirection;
    mPushTimer = s->mPushTimer;
    mJumpLatchTimer = s->mJumpLatchTimer;
}

void HeroControlComponent::Init()
{
    CreateProbe();
    if (!mOwner)
        return;
    // With the target equal to the present orientation, Turn finds no difference and leaves the
    // hero alone until a direction key sets a new target.
    mTargetOrientation = PlusZero(mOwner->mOrientation);
    if (Animation())
        PlayAnimation(kIdleClip, kIdleClipSpeed, true);
}

// Collisions need no handling here: the ground comes from the probe query in Update, and a push
// arrives through mPushTarget and mPushTimer.
void HeroControlComponent::OnCollision(nox::GameObjectHandle*)
{
}

bool HeroControlComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                   nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}

void HeroControlComponent::OnBSplineMessage(nox::BSplineMessage* message)
{
    if (!message)
        return;
    if (message->mCode == nox::BSplineMessage::kStarted)
    {
        // Clearing this bit keeps Update from running the movement step and Turn from changing the
        // orientation; the ground probe and the platform rides go on. Only x and z are stopped
        // below, so a hero caught in the air still falls.
        mStateFlags = static_cast<u8>(mStateFlags & ~kControlEnabled);
        // Its run ends where it is: nothing steers it while the sweep plays, and a hero left
        // at running speed would slide on, off the floor's edge.
        if (nox::PhysicsComponent* body = mOwner ? mOwner->mPhysicsComponent : nullptr)
            body->mVelocity.x = body->mVelocity.z = 0.0f;
        if (Animation())
            PlayAnimation(kIdleClip, kIdleClipSpeed, true);
    }
    else if (message->mCode == nox::BSplineMessage::kEnded)
    {
        mStateFlags = static_cast<u8>(mStateFlags | kControlEnabled);
    }
}

bool HeroControlComponent::PlayAnimation(const std::string& name, float speed, bool loop)
{
    nox::AnimationComponent* animation = Animation();
    if (!animation)
        return false;
    animation->SetAnimation(name, loop);
    // Zero counts as a given speed. The default of -1 leaves the speed as it is.
    if (speed >= 0.0f)
        animation->mSpeed = speed;
    // Asked after SetAnimation, so the answer is about the clip just chosen and not the one before
    // it.
    return animation->HasEnded();
}

nox::AnimationComponent* HeroControlComponent::Animation() const
{
    // Looked up at every call, so no pointer has to be kept valid between steps; callers must test
    // for null.
    return mOwner ? mOwner->FindComponent<nox::AnimationComponent>() : nullptr;
}

void HeroControlComponent::AddTravel(float levelClock, float speed)
{
    float distance = 0.0f;
    if (mDistanceHistory.empty())
        NOX_LOG(1) << "Container empty" << std::endl;
    else
        distance = std::prev(mDistanceHistory.end())->second;
    // The map is ordered by time, so its last entry is the newest. With 2.0 there, a speed of 5
    // stores 2.05. A second call at the same clock replaces the entry with a larger value and adds
    // none, while LoadState removes one entry a load.
    mDistanceHistory[levelClock] = distance + speed * 0.01f;
}

void HeroControlComponent::ReleaseProbe()
{
    if (!mGroundProbe)
        return;
    // Without the physics manager its factories, and the probe with them, are gone.
    if (nox::System::Exists())
        if (nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager)
            physics->DeletePrimitive(mGroundProbe);
    // Cleared even when no manager was left to take the probe, so a second release does nothing.
    mGroundProbe = nullptr;
}

void HeroControlComponent::CreateProbe()
{
    // Init and every LoadState come here, so the old probe goes first or it would leak. Each early
    // return below then leaves a null probe, which HasWhatMovementNeeds reports as a missing
    // collider.
    ReleaseProbe();
    nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
    const nox::CollisionDetComponent* collider = mOwner ? mOwner->mCollisionDetComponent : nullptr;
    if (!physics || !collider || !collider->mPrimitive)
        return;
    mGroundProbe = physics->MakePrimitive(collider->mPrimitive->GetType());
    if (!mGroundProbe)
        return;
    // The collider's shape is copied before the scaling, so that the 0.9 applies to the hero's own
    // extents. A collider 1.0 wide gives a probe 0.9 wide, 0.05 short on each side, which keeps a
    // wall the hero merely touches from counting as ground.
    mGroundProbe->CopyFrom(*collider->mPrimitive);
    mGroundProbe->mOwner = nox::GameObjectHandle(mOwner->GetID(), mOwner);
    mGroundProbe->ScaleExtentX(kProbeScale);
    mGroundProbe->ScaleExtentY(kProbeScale);
    mGroundProbe->ScaleExtentZ(kProbeScale);
    mGroundProbe->UpdateTransform();
}

void HeroControlComponent::PlaceProbe()
{
    const nox::CollisionDetComponent* collider = mOwner ? mOwner->mCollisionDetComponent : nullptr;
    if (!mGroundProbe || !collider || !collider->mPrimitive)
        return;
    mGroundProbe->UpdateTransform();
    // For a box collider 2.0 high the probe is 1.8 high and diff is 0.2. Lowered by that, its
    // bottom lies 0.2 + 0.9 = 1.1 below the hero's centre, 0.1 deeper than the collider's own.
    const float diff = collider->mPrimitive->GetWorldSize().y - mGroundProbe->GetWorldSize().y;
    // The probe follows the hero lowered by the difference of the two heights: its world
    // position, and a capsule's cap points and parts, reach that far below the collider.
    nox::OwnerPose pose;
    // The lowering is along the world's y axis, even when the hero itself is tilted.
    pose.position = mOwner->mPosition - glm::vec3(0.0f, diff, 0.0f);
    pose.orientation = mOwner->mOrientation;
    pose.scale = mOwner->mScale;
    mGroundProbe->UpdateTransform(pose);
}
