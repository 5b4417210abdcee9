/*
 * Gives one object its own place in time. While it is a ghost, Update moves its offset back and
 * has the rewind manager load the matching frame; PostUpdate notes the local frame of movement,
 * which lets Update and ShowHistory skip still stretches. Loading a frame also overwrites this
 * component's recorded fields, so Update copies what it still needs beforehand and sets it again
 * afterwards. EnterGhostMode saves the graphics values that ApplyGhostLook replaces, and
 * LeaveGhostMode puts them back. A ghost pressed deep enough into an explosive object ends both in
 * OnCollision.
 */
#include "game/rewind/TimeRewindComponent.h"

#include "ai/AIComponent.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/DeathSpawns.h"
#include "game/rewind/StreamGunBlock.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentState.h"
#include "objects/DebugManager.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/Contact.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include "platform/Random.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace
{
// Must equal the number of Field calls in RecordFields, because the type of the record's mask is
// chosen from it.
constexpr int kRecordFields = 6;

// A ghost goes two local frames back per step, so it drifts one step further into its past
// with every step of global time.
constexpr s32 kGhostFramesPerStep = 2;
// Seconds between two trail copies, and their size relative to the object.
constexpr float kTrailInterval = 0.1f;
constexpr float kTrailScale = 0.7f;
// The object counts as moved when its position changed by more than 0.01.
constexpr float kMovedDistanceSquared = 1e-4f;
// Contacts deeper than this set off a time explosion.
constexpr float kExplosionPenetration = 0.15f;

// The history preview: spheres every 11 local frames, at most 25, shrinking from 5 by 0.12
// and fading from alpha 255 by 10 per sphere.
constexpr u32 kHistoryStride = 11;
constexpr int kHistorySpheres = 25;
constexpr float kHistoryFirstScale = 5.0f;
constexpr float kHistoryScaleStep = 0.12f;
// The last of the 25 spheres has alpha 255 - 24 * 10 = 15 and scale 5 - 24 * 0.12 = 2.12. With
// more than 26 spheres the alpha would drop below 0 and wrap in the cast to u8.
constexpr int kHistoryAlphaStep = 10;

const nox::Color kGhostRimColor = nox::ColorFromRGBA(0xFFFF00FFu);
const nox::Color kSingleRewindOutline = nox::ColorFromRGBA(0xFFFF0018u);

// The ghost's distortion grows as the object gets smaller: 30 / largest scale x 5 + 1.
// An object of no size is distorted as one of size 1, not without bound.
float GhostDistortionScale(const nox::GameObject& owner)
{
    // A largest scale of 10 gives 30 / 10 * 5 + 1 = 16; a scale of 1, also used for an object of
    // no size, gives 151.
    const float scale = owner.mMaxScale > 0.0f ? owner.mMaxScale : 1.0f;
    return 30.0f / scale * 5.0f + 1.0f;
}

TimeRewindManager* Rewind()
{
    return nox::GameManagerManager::Instance()->FindManager<TimeRewindManager>();
}

float StepSeconds()
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    return timing ? timing->mStep : 1.0f / 60.0f;
}

nox::GameObjectHandle HandleOf(nox::GameObject& object)
{
    return nox::GameObjectHandle(object.mID, &object);
}
} // namespace

TimeRewindComponent::TimeRewindComponent()
    : nox::Component(kComponentType), mGhost(false), mTimeOffset(0), mSavedRimColor(nox::ColorFromRGBA(0xFFFFFFFFu)),
      mSavedBlendingMode(NOX_BM_NORMAL), mSavedDistortionScale(1.0f), mLastMoved(0), mMovingInTime(false),
      mTrailTimer(0.0f)
{
}

template <class Record> void TimeRewindComponent::RecordFields(Record& record, const TimeRewindComponent* m)
{
    // The order of these calls is the layout of the record, for writing and reading alike.
    // mMovingInTime and mTrailTimer are left out, so loading a record does not disturb them and
    // the trail keeps its rhythm across the loads of Update.
    record.Field(mGhost, m ? &m->mGhost : nullptr);
    record.Field(mTimeOffset, m ? &m->mTimeOffset : nullptr);
    record.Field(mLastMoved, m ? &m->mLastMoved : nullptr);
    record.Field(mSavedRimColor, m ? &m->mSavedRimColor : nullptr);
    record.Field(mSavedBlendingMode, m ? &m->mSavedBlendingMode : nullptr);
    record.Field(mSavedDistortionScale, m ? &m->mSavedDistortionScale : nullptr);
}

void TimeRewindComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<nox::RecordMask<kRecordFields>>(*this, *pool, static_cast<const TimeRewindComponent*>(master),
                                                    delta);
}

void TimeRewindComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<nox::RecordMask<kRecordFields>>(*this, *pool, static_cast<const TimeRewindComponent*>(master));
}

u8* TimeRewindComponent::SaveStateAt(u8* at, const TimeRewindComponent* master, bool delta)
{
    return nox::SaveRecordAt<nox::RecordMask<kRecordFields>>(*this, at, master, delta);
}

const u8* TimeRewindComponent::LoadStateAt(const u8* at, const TimeRewindComponent* master)
{
    return nox::LoadRecordAt<nox::RecordMask<kRecordFields>>(*this, at, master);
}

void TimeRewindComponent::CacheInOwner(nox::GameObject&)
{
    // A subclass could override how its record is written, and the walk, which calls this class
    // directly, would miss that; so only the exact class is marked.
    mPlainRecord = IsExactly<TimeRewindComponent>();
}

void TimeRewindComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void TimeRewindComponent::CopyFrom(const nox::Component*)
{
}

void TimeRewindComponent::Init()
{
    if (!mOwner || !(mOwner->GetTypeMask() & GAME_GOT_CAN_SINGLE_REWIND))
        return;
    nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent;
    if (graphics && graphics->GetOutlineColor() == nox::Color())
        graphics->SetOutlineColor(kSingleRewindOutline);
}

bool TimeRewindComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(kComponentType) == this;
}

void TimeRewindComponent::EnterGhostMode()
{
    // A second call must not get past this point: it would save the yellow ghost look as the look
    // to return to.
    if (mGhost || !mOwner)
        return;
    nox::GameObject& owner = *mOwner;
    if (nox::GraphicsComponent* graphics = owner.mGraphicsComponent)
    {
        mSavedRimColor = graphics->GetRimColor();
        mSavedBlendingMode = graphics->GetBlendingMode();
        mSavedDistortionScale = graphics->GetDistortionScale();
    }
    ApplyGhostLook();
}

void TimeRewindComponent::ApplyGhostLook()
{
    // The owner is used unchecked; EnterGhostMode and Update test it before they call.
    nox::GameObject& owner = *mOwner;
    if (nox::PhysicsComponent* body = owner.mPhysicsComponent)
        body->mFlags = static_cast<u8>(body->mFlags & ~nox::NOX_PHYS_ENABLED);
    if (nox::CollisionDetComponent* collider = owner.mCollisionDetComponent)
        collider->SetFlag(nox::NOX_COLL_RESOLVE, false);
    if (nox::GraphicsComponent* graphics = owner.mGraphicsComponent)
    {
        graphics->SetRimColor(kGhostRimColor);
        graphics->SetBlendingMode(NOX_BM_ADD);
        graphics->SetDistortionScale(GhostDistortionScale(owner));
    }
    if (nox::AIComponent* ai = owner.FindComponent<nox::AIComponent>())
        ai->mEnabled = false;
    // Set even when called from Update: the record just loaded may date from before ghost mode and
    // hold false, and the ghost would then stop after a single step.
    mGhost = true;
}

void TimeRewindComponent::LeaveGhostMode()
{
    mMovingInTime = false;
    if (!mGhost || !mOwner)
        return;
    nox::GameObject& owner = *mOwner;
    if (nox::PhysicsComponent* body = owner.mPhysicsComponent)
    {
        body->mFlags = static_cast<u8>(body->mFlags | nox::NOX_PHYS_ENABLED);
        body->SetAwake(true);
    }
    if (nox::CollisionDetComponent* collider = owner.mCollisionDetComponent)
        collider->SetFlag(nox::NOX_COLL_RESOLVE, true);
    if (nox::GraphicsComponent* graphics = owner.mGraphicsComponent)
    {
        graphics->SetRimColor(mSavedRimColor);
        graphics->SetBlendingMode(mSavedBlendingMode);
        graphics->SetDistortionScale(mSavedDistortionScale);
    }
    if (nox::AIComponent* ai = owner.FindComponent<nox::AIComponent>())
        ai->mEnabled = true;
    // mTimeOffset is left alone, so an object released from ghost mode keeps its distance from
    // global time.
    mGhost = false;
}

void TimeRewindComponent::Update()
{
    if (!mGhost || !mOwner)
        return;
    TimeRewindManager* rewind = Rewind();
    if (!rewind)
        return;
    nox::GameObject& owner = *mOwner;
    const s32 frame = rewind->GetFrameIndex();
    // The local frame is frame + offset. At frame 100 with offset -10 the object stands at 90, and
    // target -12 asks for 88. At frame 5 with offset -4 the lower bound gives -5, which is local
    // frame 0.
    const s32 offset = mTimeOffset;
    // Two local frames further back, never before local frame 0.
    s32 target = std::max(offset - kGhostFramesPerStep, -frame);
    const glm::vec3 positionBefore = owner.mPosition;
    // The global history reaches no further back than its limit.
    const bool snapshotsForbidden = std::abs(offset) > static_cast<s32>(TimeRewindManager::kHistoryLimit);
    // The look saved on entering ghost mode stays: a loaded record holds the values of a
    // moment before it, which leaving ghost mode would otherwise bring back.
    const nox::Color savedRim = mSavedRimColor;
    const s32 savedBlending = mSavedBlendingMode;
    const float savedDistortion = mSavedDistortionScale;

    const nox::GameObjectHandle self = HandleOf(owner);
    // Copied because the load overwrites mLastMoved, while the new target is still worked out from
    // the old value afterwards.
    const s32 lastMoved = mLastMoved;
    // At frame 100 with target -12 the wanted local frame is 88. If the object last moved at 40,
    // frame 40 is loaded instead and the target becomes 40 - 100 = -60.
    if (lastMoved < frame + target)
    {
        // Motionless since before the target: its state there is its state when it last
        // moved, so the whole still stretch is passed in one step.
        rewind->LoadObjectFrame(self, lastMoved, snapshotsForbidden);
        target = lastMoved - frame;
    }
    else
    {
        rewind->LoadObjectFrame(self, frame + target, snapshotsForbidden);
    }
    // The loaded record holds the offset of that past moment; the one that belongs to the frame
    // just reached replaces it.
    mTimeOffset = target;
    mSavedRimColor = savedRim;
    mSavedBlendingMode = savedBlending;
    mSavedDistortionScale = savedDistortion;
    SendTimeUpdateMessage(owner);
    // Must follow the load, which can bring back the normal look and working parts of an earlier
    // moment.
    ApplyGhostLook();

    // This is how a ghost held at local frame 0 shows: at frame 6 with offset -5 the target is -6,
    // a change of 1 that only keeps pace with global time. It then counts as standing, and the
    // trail timer stops with it.
    if (std::abs(target - offset) < kGhostFramesPerStep)
    {
        mMovingInTime = false;
        return;
    }
    mMovingInTime = true;
    mTrailTimer += StepSeconds();
    // No trail on the very first step back of an object that ran with global time.
    if (mTrailTimer > kTrailInterval && target != -kGhostFramesPerStep)
    {
        // The position is compared with the one from before the load, so a ghost that only turned
        // leaves no copy.
        if (owner.mPosition != positionBefore)
            SpawnTrail();
        // The interval is subtracted instead of zeroing the timer, so the remainder counts towards
        // the next copy. It is also taken when no copy was made, so a still ghost does not save up
        // copies.
        mTrailTimer -= kTrailInterval;
    }
}

void TimeRewindComponent::SpawnTrail()
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    nox::GameObject& owner = *mOwner;
    const nox::GameObjectHandle trail =
        objects->MakeInstanceAt("RewindGhost.xml", owner.mPrevPosition, owner.mOrientation);
    if (!trail.IsValid())
        return;
    trail->SetScale(owner.mScale * kTrailScale);
    nox::GraphicsComponent* look = trail->mGraphicsComponent;
    // The trail takes over the owner's mesh, so one archetype serves objects of different shapes.
    if (look && owner.mGraphicsComponent)
        look->SetMesh(owner.mGraphicsComponent->GetMesh());
}

void TimeRewindComponent::PostUpdate()
{
    if (!mOwner)
        return;
    const TimeRewindManager* rewind = Rewind();
    if (!rewind)
        return;
    const nox::GameObject& owner = *mOwner;
    const glm::vec3 step = owner.mPosition - owner.mPrevPosition;
    // The squared length avoids a root: a step of 0.02 gives 0.0004 and counts, one of 0.005 gives
    // 0.000025 and does not. Orientation is compared exactly, so the smallest turn counts.
    const bool moved = glm::dot(step, step) > kMovedDistanceSquared || owner.mOrientation != owner.mPrevOrientation;
    if (moved)
        mLastMoved = rewind->GetFrameIndex() + mTimeOffset;
}

void TimeRewindComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mGhost || !mOwner || !other || !other->IsValid())
        return;
    const u32 explosive = GAME_GOT_CAN_REWIND | GAME_GOT_CAN_EXPLODE;
    // Both bits are required; testing for a nonzero result would let an object with just one of
    // them explode.
    if ((other->mObject->mTypeMask & explosive) != explosive)
        return;
    nox::System* system = nox::System::Instance();
    if (!system->mPhysicsManager)
        return;
    const nox::GameObjectHandle self = HandleOf(*mOwner);
    const nox::GameObjectHandle target = *other;
    // The callback receives no contact depth, so the pair is tested again to measure it.
    if (!(system->mPhysicsManager->TestObjects(self, target).mPenetration > kExplosionPenetration))
        return;

    SpawnTimeExplosion(self);
    SpawnTimeExplosion(target);
    // Worked out before the dead copies are made, while both positions can still be read.
    const glm::vec3 midpoint = (target->mPosition + mOwner->mPosition) * 0.5f;
    // Both objects go here; this component's owner with them, so nothing below uses it.
    SpawnDeadObject(self, DeadCopyMotion::kKeepsMoving, DeadCopyBeams::kWithout);
    SpawnDeadObject(target, DeadCopyMotion::kKeepsMoving, DeadCopyBeams::kWithout);

    nox::GameObjectHandle burst;
    if (system->mObjectManager)
        burst = system->mObjectManager->MakeInstanceAt("ParticleTimeExplosion.xml", midpoint,
                                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (GameSoundManager* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>())
    {
        // The cast truncates to 0 or 1: a draw of 10000 gives 0 and 20000 gives 1. A draw of 32767
        // gives 2, which plays the second sound just as 0 does.
        const int pick = static_cast<int>(static_cast<float>(plat::Rand()) / 32767.0f * 2.0f);
        sounds->Play(pick == 1 ? "TimeExplosion1.xml" : "TimeExplosion2.xml", burst, 1.0f, false, false, 0);
    }
    BlockHeroStreamGun();
}

void TimeRewindComponent::ShowHistory()
{
    nox::ProfileScope timer("History");
    TimeRewindManager* rewind = Rewind();
    if (!mOwner || !rewind)
        return;
    nox::GameObject& owner = *mOwner;
    // Kept apart from the backup and put back after it is restored. PostUpdate measures movement
    // from these two values, so a preview that changed them could be noted as a movement of the
    // object.
    const glm::vec3 previousPosition = owner.mPrevPosition;
    const glm::quat previousOrientation = owner.mPrevOrientation;
    const nox::GameObjectHandle self = HandleOf(owner);
    const u32 frameIndex = static_cast<u32>(rewind->GetFrameIndex());
    const u32 limit = TimeRewindManager::kHistoryLimit;
    nox::DebugManager* debug = nox::DebugManager::Exists() ? nox::DebugManager::Instance() : nullptr;

    // Frames are counted unsigned, so a walk past frame 0 turns into frames no history has.
    u32 frame = static_cast<u32>(mLastMoved) / kHistoryStride * kHistoryStride - kHistoryStride;
    s32 knownLastMoved = mLastMoved;
    rewind->BackupObject(self);
    // Each pass peeks at one frame, draws its sphere and picks the next frame from what it
    // learned. With mLastMoved 100 the first frame is 100 / 11 * 11 - 11 = 88.
    for (int i = 0; i < kHistorySpheres; ++i)
    {
        glm::vec3 position(0.0f);
        // Starts at the known value, so a peek that leaves it unchanged is treated as a still
        // stretch and the walk goes 11 frames further back.
        s32 lastMoved = knownLastMoved;
        rewind->PeekObjectFrame(self, static_cast<s32>(frame), position, lastMoved);
        if (debug)
        {
            const float scale = kHistoryFirstScale - kHistoryScaleStep * static_cast<float>(i);
            nox::Color color = nox::ColorFromRGBA(0xFFFFFFFFu);
            color.a = static_cast<u8>(255 - kHistoryAlphaStep * i);
            debug->AddPrimitive(nox::NOX_DEBUG_SPHERE, position, glm::vec3(scale), 0.0f, 0.0f, color, 1, 0);
        }
        // An unchanged last movement means a plain stride. If the peeked frame says the object
        // last moved at 70, the walk jumps to 70 / 11 * 11 - 1 = 65 and draws nothing for the
        // frames between.
        if (lastMoved == knownLastMoved)
            frame -= kHistoryStride;
        else
            // Just before the last movement seen at that frame.
            frame = static_cast<u32>(lastMoved) / kHistoryStride * kHistoryStride - 1;
        knownLastMoved = lastMoved;
        // Ends the walk at the edge of the kept history. The first test is needed because the
        // subtraction is unsigned and would wrap while fewer frames than the limit have passed.
        if (frameIndex > limit && frame < frameIndex - limit)
            break;
    }
    rewind->RestoreBackup(self);
    owner.mPrevPosition = previousPosition;
    owner.mPrevOrientation = previousOrientation;
}
