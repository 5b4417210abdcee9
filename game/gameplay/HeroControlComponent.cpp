#include "game/gameplay/HeroControlComponent.h"

#include "ai/BSplineMessage.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>

namespace
{
// The level's first moments, while the world settles, count no travel.
const float kTravelStart = 0.3f;
const float kDistancePerSpeed = 0.01f;
} // namespace

HeroControlComponent::HeroControlComponent()
    : nox::MessageHandlingComponent<HeroControlComponent>(kComponentType), mFlags(kPlayerControls)
{
}

template <class Record> void HeroControlComponent::RecordFields(Record& record, const HeroControlComponent* m)
{
    record.Field(mFlags, m ? &m->mFlags : nullptr);
}

void HeroControlComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<nox::RecordMask<1>>(*this, *pool, static_cast<const HeroControlComponent*>(master), delta);
}

void HeroControlComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<nox::RecordMask<1>>(*this, *pool, static_cast<const HeroControlComponent*>(master));
    if (!mTravelRecord.empty())
        mTravelRecord.erase(std::prev(mTravelRecord.end()));
}

void HeroControlComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void HeroControlComponent::CopyFrom(const nox::Component* source)
{
    const HeroControlComponent* other = static_cast<const HeroControlComponent*>(source);
    mFlags = other->mFlags;
}

void HeroControlComponent::Update()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    if (!frc || frc->mLevelClock <= kTravelStart || !mOwner)
        return;
    const nox::PhysicsComponent* body = mOwner->mPhysicsComponent;
    AddTravel(frc->mLevelClock, body ? glm::length(body->mVelocity) : 0.0f);
}

void HeroControlComponent::OnBSplineMessage(nox::BSplineMessage* message)
{
    if (!message)
        return;
    if (message->mCode == nox::BSplineMessage::kStarted)
        mFlags = static_cast<u8>(mFlags & ~kPlayerControls);
    else if (message->mCode == nox::BSplineMessage::kEnded)
        mFlags = static_cast<u8>(mFlags | kPlayerControls);
}

void HeroControlComponent::AddTravel(float levelClock, float speed)
{
    float distance = 0.0f;
    if (mTravelRecord.empty())
        NOX_LOG(1) << "Container empty" << std::endl;
    else
        distance = std::prev(mTravelRecord.end())->second;
    mTravelRecord[levelClock] = distance + speed * kDistancePerSpeed;
}

bool HeroControlComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(GAME_CT_HEROCONTROL) == this;
}
