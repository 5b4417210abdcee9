#include "game/rewind/TimeRewindComponent.h"

#include "ai/AIComponent.h"
#include "core/EngineEnums.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
constexpr int kRecordFields = 6;

const nox::Color kGhostRimColor = nox::ColorFromRGBA(0xFFFF00FFu);
const nox::Color kSingleRewindOutline = nox::ColorFromRGBA(0xFFFF0018u);

// The ghost's distortion grows as the object gets smaller: 30 / largest scale x 5 + 1.
// An object of no size is distorted as one of size 1, not without bound.
float GhostDistortionScale(const nox::GameObject& owner)
{
    const float scale = owner.mMaxScale > 0.0f ? owner.mMaxScale : 1.0f;
    return 30.0f / scale * 5.0f + 1.0f;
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
    if (mGhost || !mOwner)
        return;
    nox::GameObject& owner = *mOwner;
    if (nox::PhysicsComponent* body = owner.mPhysicsComponent)
        body->mFlags = static_cast<u8>(body->mFlags & ~nox::NOX_PHYS_ENABLED);
    if (nox::CollisionDetComponent* collider = owner.mCollisionDetComponent)
        collider->SetFlag(nox::NOX_COLL_RESOLVE, false);
    if (nox::GraphicsComponent* graphics = owner.mGraphicsComponent)
    {
        mSavedRimColor = graphics->GetRimColor();
        mSavedBlendingMode = graphics->GetBlendingMode();
        mSavedDistortionScale = graphics->GetDistortionScale();
        graphics->SetRimColor(kGhostRimColor);
        graphics->SetBlendingMode(NOX_BM_ADD);
        graphics->SetDistortionScale(GhostDistortionScale(owner));
    }
    if (nox::AIComponent* ai = owner.FindComponent<nox::AIComponent>())
        ai->mEnabled = false;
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
    mGhost = false;
}

void TimeRewindComponent::ShowHistory()
{
}
