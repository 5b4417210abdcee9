/*
 * Turns a trigger message into a burst followed by a delayed self-destruction. Init loads the
 * countdown from the parsed or copied delay, OnTriggerRegionMessage sets mDetonated and spawns the
 * effects, and from then on Update runs the timer down until it has the object manager destroy the
 * owner. OnDestroy unlocks the rewind whatever caused the destruction.
 */
#include "game/pickups/DetonateOnTouchComponent.h"

#include "core/Logger.h"
#include "game/gameplay/GameplayServices.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/ext/quaternion_float.hpp>

DetonateOnTouchComponent::DetonateOnTouchComponent()
    : MessageHandlingComponent(kComponentType), mPlaySound(false), mDetonated(false), mGiveAbilityDelay(0.0f),
      mAbilityTimer(0.0f)
{
}

template <class Settings> void DetonateOnTouchComponent::SettingFields(Settings& s)
{
    s.Field("PlaySound", &DetonateOnTouchComponent::mPlaySound, nox::kNeverWritten);
    s.Field("GiveAbilityDelay", &DetonateOnTouchComponent::mGiveAbilityDelay, nox::kNeverWritten);
}

void DetonateOnTouchComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                               const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void DetonateOnTouchComponent::CopyFrom(const nox::Component* source)
{
    // The cast is unchecked, so the source must be a DetonateOnTouchComponent. The running state,
    // mDetonated and mAbilityTimer, is not copied; Init derives the timer from the copied delay
    // and so has to run afterwards.
    const auto* s = static_cast<const DetonateOnTouchComponent*>(source);
    mPlaySound = s->mPlaySound;
    mGiveAbilityDelay = s->mGiveAbilityDelay;
}

void DetonateOnTouchComponent::Init()
{
    mAbilityTimer = mGiveAbilityDelay;
}

void DetonateOnTouchComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
    // Set before the early return, so the countdown starts even without an object manager to spawn
    // the effects. A repeated message does not reset the timer and so does not prolong the wait.
    mDetonated = true;
    nox::GameObjectManager* objects = Objects();
    if (!mOwner || !objects)
        return;
    NOX_LOG(0) << "DetonateOnTouchComponent::OnTriggerRegionMessage | " << mOwner->GetLogName()
               << " is taken and bursts" << std::endl;
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    for (const char* archetype : {"ExplosionDissolver.xml", "LargeLightBeams.xml", "GravityManipulator.xml"})
        objects->MakeInstanceAt(archetype, mOwner->mPosition, identity);
    PlayGameSound("TimeExplosion1.xml", nox::GameObjectHandle());
    if (nox::AttachmentComponent* attachments = mOwner->mAttachmentComponent)
        attachments->DestroyAttachedObjects(true);
    if (nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent)
        graphics->SetVisible(false);
}

void DetonateOnTouchComponent::Update()
{
    if (!mDetonated || !mOwner)
        return;
    mAbilityTimer -= StepSeconds();
    // The test is strict: a delay of 0 outlives the message itself and ends in the first Update
    // whose step is longer than zero.
    if (mAbilityTimer < 0.0f)
        if (nox::GameObjectManager* objects = Objects())
            objects->DestroyObject(mOwner);
}

void DetonateOnTouchComponent::OnDestroy()
{
    if (auto* rewind = nox::GameManagerManager::Instance()->FindManager<TimeRewindManager>())
        rewind->SetRewindAllowed(true);
}

bool DetonateOnTouchComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                       nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
