#include "game/pickups/CollectComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/HashString.h"
#include "game/gameplay/GameplayServices.h"
#include "game/hazards/Victims.h"
#include "game/movers/RollAndChaseTargetComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

namespace
{
// The copy of a pick-up rolls after its agent with a constant pull.
constexpr float kChasePull = 100.0f;
} // namespace

CollectComponent::CollectComponent()
    : MessageHandlingComponent(kComponentType), mCollected(false), mGiveAbilityDelay(0.0f), mAbilityTimer(0.0f)
{
}

template <class Record> void CollectComponent::RecordFields(Record& record, const CollectComponent* m)
{
    record.Field(mAbilityTimer, m ? &m->mAbilityTimer : nullptr);
}

template <class Settings> void CollectComponent::SettingFields(Settings& s)
{
    s.Field("GiveAbilityDelay", &CollectComponent::mGiveAbilityDelay);
}

void CollectComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const CollectComponent*>(master), delta);
}

void CollectComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const CollectComponent*>(master));
}

void CollectComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void CollectComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const CollectComponent*>(source);
    mCollected = s->mCollected;
    mGiveAbilityDelay = s->mGiveAbilityDelay;
    mAbilityTimer = s->mAbilityTimer;
}

void CollectComponent::Init()
{
    mAbilityTimer = mGiveAbilityDelay;
}

void CollectComponent::Update()
{
    if (!mCollected)
        return;
    mAbilityTimer -= StepSeconds();
    if (mAbilityTimer < 0.0f)
        if (auto* rewind = nox::GameManagerManager::Instance()->FindManager<TimeRewindManager>())
            rewind->SetRewindAllowed(true);
}

void CollectComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage* message)
{
    // A second message in the step of the pick-up finds the object already gone.
    if (!mOwner || mOwner->mDestroyPending || !message)
        return;
    nox::GameObjectHandle agent;
    if (nox::GameObjectManager* objects = Objects())
        agent = objects->FindObjectByNameHash(HashString(message->mAgentName));
    if (nox::AttachmentComponent* attachments = mOwner->mAttachmentComponent)
        attachments->DestroyAttachedObjects(true);
    const nox::GameObjectHandle copy = SpawnChasingCopy(nox::GameObjectHandle(mOwner->GetID(), mOwner));
    if (!copy.IsValid())
        return;
    if (auto* chaser = copy->FindComponent<RollAndChaseTargetComponent>())
    {
        chaser->mBasePull = kChasePull;
        chaser->mNearPullBonus = 0.0f;
        chaser->mTarget = agent;
    }
}

nox::GameObjectHandle CollectComponent::SpawnChasingCopy(const nox::GameObjectHandle& object)
{
    return ::SpawnChasingCopy(object);
}

bool CollectComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
