/*
 * Turns physics contacts into sounds, judged by time in the air and by speed. Update adds to an
 * air timer, which OnCollision compares with its threshold and then clears. A contact below the
 * threshold can instead start or keep up a moving sound, and raises a flag for it. PostUpdate
 * reads that flag and lowers it again, so it has to run after the step's contacts. Sounds start
 * through the game sound manager, but are queried and stopped by channel on the audio system
 * itself.
 */
#include "game/audio/SFXEffectComponent.h"

#include "audio/SoundManager.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/audio/GameSoundManager.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include <glm/geometric.hpp>

namespace
{
// Must equal the number of Field calls in RecordFields, since the mask type used by both saving
// and loading is chosen from it.
const int kRecordedFields = 4;

plat::AudioSystem* Audio()
{
    nox::SoundManager* sounds = nox::System::Exists() ? nox::System::Instance()->mSoundManager : nullptr;
    return sounds ? &sounds->GetSystem() : nullptr;
}

bool IsPlaying(plat::ChannelHandle channel)
{
    // Starts as false, so a missing audio system counts as not playing.
    bool playing = false;
    if (plat::AudioSystem* audio = Audio())
        audio->IsPlaying(channel, &playing);
    return playing;
}

void ReadNumber(const std::string& name, const std::string& text, float& value)
{
    if (!nox::ParseXMLText(text, value))
        NOX_LOG(1) << "SFXEffectComponent::ParseXMLElement | " << name << " is not a number: \"" << text << "\""
                   << std::endl;
}
} // namespace

SFXEffectComponent::SFXEffectComponent()
    : Component(GAME_CT_SFXEFFECT), mAirTimer(0.0f), mAirTime(0.0f), mMoving(false), mMovingChannel(0),
      mSpeedTime(0.0f)
{
}

template <class Record> void SFXEffectComponent::RecordFields(Record& record, const SFXEffectComponent* m)
{
    record.Field(mAirTimer, m ? &m->mAirTimer : nullptr);
    record.Field(mAirTime, m ? &m->mAirTime : nullptr);
    record.Field(mMoving, m ? &m->mMoving : nullptr);
    record.Field(mSpeedTime, m ? &m->mSpeedTime : nullptr);
}

void SFXEffectComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<nox::RecordMask<kRecordedFields>>(*this, *pool, static_cast<const SFXEffectComponent*>(master),
                                                      delta);
}

void SFXEffectComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<nox::RecordMask<kRecordedFields>>(*this, *pool, static_cast<const SFXEffectComponent*>(master));
}

void SFXEffectComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                         const tinyxml2::XMLElement*)
{
    if (name == "AirTime")
        ReadNumber(name, text, mAirTime);
    else if (name == "SpeedTime")
        ReadNumber(name, text, mSpeedTime);
    else if (name == "ImpactSFX")
        mImpactSFX = text;
    else if (name == "MovingSFX")
        mMovingSFX = text;
}

void SFXEffectComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const SFXEffectComponent*>(source);
    mAirTimer = 0.0f;
    mAirTime = s->mAirTime;
    mImpactSFX = s->mImpactSFX;
    mMovingSFX = s->mMovingSFX;
    mMoving = s->mMoving;
    mMovingChannel = s->mMovingChannel;
    mSpeedTime = s->mSpeedTime;
}

void SFXEffectComponent::Update()
{
    const nox::PhysicsComponent* body = mOwner ? mOwner->mPhysicsComponent : nullptr;
    // A sleeping body gathers no time, so an object at rest does not build up an impact sound.
    if (body && body->IsAwake())
        mAirTimer += nox::PhysicsStep();
}

void SFXEffectComponent::OnCollision(nox::GameObjectHandle*)
{
    GameSoundManager* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
    const nox::GameObjectHandle owner(mOwner ? mOwner->GetID() : 0, mOwner);
    // With AirTime 0.2 and a timer of 0.25, the first contact plays the impact. The timer is then
    // 0, so a second contact in the same step can only reach the moving branch.
    if (mAirTimer > mAirTime && sounds)
    {
        if (!mImpactSFX.empty())
            sounds->Play(mImpactSFX, owner, 1.0f, false, false, 0);
    }
    else if (sounds && mOwner && mOwner->mPhysicsComponent)
    {
        const glm::vec3& velocity = mOwner->mPhysicsComponent->mVelocity;
        // The dot product is the squared speed, which saves a root: with SpeedTime 4, a velocity
        // of (1, 0, 2) gives 5 and passes.
        if (glm::dot(velocity, velocity) > mSpeedTime)
        {
            // An empty MovingSFX still plays: the sound manager falls back to its blank
            // sound, so a contact is never silently dropped by a missing setting.
            if (mMovingChannel == 0 || !IsPlaying(mMovingChannel))
                mMovingChannel = sounds->Play(mMovingSFX, owner, 1.0f, false, false, 0);
            // Set even when the channel was already playing, because PostUpdate would otherwise
            // stop it in this step.
            mMoving = true;
        }
    }
    // Any contact ends the air time, whether or not it made a sound.
    mAirTimer = 0.0f;
}

void SFXEffectComponent::PostUpdate()
{
    if (!mMoving && mMovingChannel != 0 && IsPlaying(mMovingChannel))
        if (plat::AudioSystem* audio = Audio())
            audio->Stop(mMovingChannel);
    mMoving = false;
}

void SFXEffectComponent::OnDestroy()
{
    // No later PostUpdate will stop the moving sound once its component is gone.
    if (mMovingChannel != 0)
        if (plat::AudioSystem* audio = Audio())
            audio->Stop(mMovingChannel);
}

bool SFXEffectComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(GAME_CT_SFXEFFECT) == this;
}
