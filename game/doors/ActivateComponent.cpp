/*
 * Throws a set of configured switches on sibling components whenever a trigger-region message
 * reaches the object. The settings only choose which switches take part; the state they change
 * lives in the components found on the owner at the time of the message. One field list serves
 * both reading and saving, while CopyFrom transfers the same choices by hand. Inside the handler
 * the order matters for the trigger region, where on comes before off.
 */
#include "game/doors/ActivateComponent.h"

#include "ai/TriggerRegionComponent.h"
#include "ai/TriggerRegionMessage.h"
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/OscillateComponent.h"
#include "game/movers/RandomResizeComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/setpieces/ShatteredMemoryComponent.h"
#include "game/spawning/LifeTimeComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/GameObject.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

// With these defaults and an empty mSound, a message changes nothing and is merely logged.
ActivateComponent::ActivateComponent()
    : MessageHandlingComponent(kComponentType), mToggleGravity(false), mToggleLightOnEnter(false),
      mToggleLightOnLeave(false), mTurnOnLifeTime(false), mToggleFreezePosition(false), mTurnOnTrigger(false),
      mTurnOffTrigger(false), mToggleRotating(false), mToggleRandomResize(false), mToggleShatter(false),
      mToggleOsc(false), mToggleSpawner(false)
{
}

template <class Settings> void ActivateComponent::SettingFields(Settings& s)
{
    // ParseSetting and SaveSettings both work from this list, so a new switch needs a line here
    // for reading and writing, plus one in CopyFrom.
    s.Field("ToggleGravity", &ActivateComponent::mToggleGravity, nox::kNonZeroText);
    s.Field("ToggleLightOnEnter", &ActivateComponent::mToggleLightOnEnter, nox::kNonZeroText);
    s.Field("ToggleLightOnLeave", &ActivateComponent::mToggleLightOnLeave, nox::kNonZeroText);
    s.Field("TurnOnLifeTime", &ActivateComponent::mTurnOnLifeTime, nox::kNonZeroText);
    s.Field("ToggleFreezePosition", &ActivateComponent::mToggleFreezePosition, nox::kNonZeroText);
    s.Field("TurnOnTrigger", &ActivateComponent::mTurnOnTrigger, nox::kNonZeroText);
    s.Field("TurnOffTrigger", &ActivateComponent::mTurnOffTrigger, nox::kNonZeroText);
    s.Field("Sound", &ActivateComponent::mSound, nox::kWordText);
    s.Field("ToggleRotating", &ActivateComponent::mToggleRotating);
    s.Field("ToggleRandomResize", &ActivateComponent::mToggleRandomResize);
    s.Field("ToggleShatter", &ActivateComponent::mToggleShatter);
    s.Field("ToggleOsc", &ActivateComponent::mToggleOsc);
    s.Field("ToggleSpawner", &ActivateComponent::mToggleSpawner);
}

void ActivateComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    // A tag that ParseSetting refuses is logged and passed over; the switches already read keep
    // their values.
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "ActivateComponent::ParseXMLElement| Invalid data" << std::endl;
}

void ActivateComponent::CopyFrom(const nox::Component* source)
{
    // The cast is unchecked, so the source must be an ActivateComponent.
    const auto* s = static_cast<const ActivateComponent*>(source);
    mToggleGravity = s->mToggleGravity;
    mToggleLightOnEnter = s->mToggleLightOnEnter;
    mToggleLightOnLeave = s->mToggleLightOnLeave;
    mTurnOnLifeTime = s->mTurnOnLifeTime;
    mToggleFreezePosition = s->mToggleFreezePosition;
    mTurnOnTrigger = s->mTurnOnTrigger;
    mTurnOffTrigger = s->mTurnOffTrigger;
    mSound = s->mSound;
    mToggleRotating = s->mToggleRotating;
    mToggleRandomResize = s->mToggleRandomResize;
    mToggleShatter = s->mToggleShatter;
    mToggleOsc = s->mToggleOsc;
    mToggleSpawner = s->mToggleSpawner;
}

void ActivateComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage* message)
{
    // The message is needed as well as the owner, because its region type decides the light switch
    // below.
    if (!mOwner || !message)
        return;
    nox::GameObject& owner = *mOwner;
    NOX_LOG(0) << "ActivateComponent::OnTriggerRegionMessage | " << owner.GetLogName() << " throws its switches"
               << std::endl;
    nox::PhysicsComponent* body = owner.mPhysicsComponent;
    // The flag is a number here: any non-zero value becomes 0, and 0 becomes 1. An object without
    // a gravity generator is passed over.
    if (mToggleGravity)
        if (nox::GravityForceGenerator* gravity = FindGravity(owner))
            gravity->mActive = gravity->mActive ? 0 : 1;
    // Each axis flips on its own, so freezes of 1, 0, 0 become 0, 1, 1 rather than all taking one
    // value.
    if (mToggleFreezePosition && body)
        for (u8& frozen : body->mFreezePosition)
            frozen = frozen ? 0 : 1;
    const u32 regionType = message->mRegionType;
    // The region type is a set of bits. Joining both cases with "or" means that a message carrying
    // both MULTI_ENTER and MULTI_LEAVE, with both switches configured, still flips once instead of
    // cancelling itself out.
    if ((mToggleLightOnEnter && (regionType & MULTI_ENTER)) || (mToggleLightOnLeave && (regionType & MULTI_LEAVE)))
    {
        if (auto* light = owner.FindComponent<nox::LightComponent>())
            light->mActive = !light->mActive;
        // Visibility flips from its own value and not from the light's, so a light that was on
        // while the object was hidden stays opposite to it.
        if (nox::GraphicsComponent* graphics = owner.mGraphicsComponent)
            graphics->SetVisible(!graphics->GetVisible());
    }
    // This sets rather than flips, so a second message does not stop the life time.
    if (mTurnOnLifeTime)
        if (auto* life = owner.FindComponent<LifeTimeComponent>())
            life->SetActive(true);
    auto* region = owner.FindComponent<nox::TriggerRegionComponent>();
    // Only the kActive bit changes and the other flags survive. With both trigger switches
    // configured the region ends inactive, because the clearing step comes second.
    if (mTurnOnTrigger && region)
        region->mFlags = static_cast<u8>(region->mFlags | nox::TriggerRegionComponent::kActive);
    if (mTurnOffTrigger && region)
        region->mFlags = static_cast<u8>(region->mFlags & ~nox::TriggerRegionComponent::kActive);
    if (!mSound.empty())
        PlayGameSound(mSound, nox::GameObjectHandle(owner.GetID(), &owner));
    if (mToggleRotating)
        if (auto* rotation = owner.FindComponent<RotatingObjectComponent>())
            rotation->mActive = !rotation->mActive;
    if (mToggleRandomResize)
        if (auto* resize = owner.FindComponent<RandomResizeComponent>())
            resize->mActive = !resize->mActive;
    // The state is set to 1 by each message, so this switch has no way back, unlike the flips
    // around it.
    if (mToggleShatter)
        if (auto* memory = owner.FindComponent<ShatteredMemoryComponent>())
            memory->SetState(1);
    if (mToggleOsc)
        if (auto* wave = owner.FindComponent<OscillateComponent>())
            wave->mActive = !wave->mActive;
    if (mToggleSpawner)
        if (auto* spawner = owner.FindComponent<SpawnerComponent>())
            spawner->SetActive(!spawner->IsActive());
}

bool ActivateComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
