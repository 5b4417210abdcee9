/*
 * Gives gameplay code short paths to the engine's managers, the sound channels and a few object
 * helpers. Managers are looked up afresh on each call and nothing is kept here, so callers need
 * not care when one is registered or removed; a null pointer turns into a neutral result. The
 * channel functions all go through Audio() and take handle 0 as no channel, which is also what
 * PlayGameSound returns without a sound manager.
 */
#include "game/gameplay/GameplayServices.h"

#include "audio/SoundManager.h"
#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/audio/GameSoundManager.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

#include "platform/Random.h"

float StepSeconds()
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    return timing ? timing->mStep : 1.0f / 60.0f;
}

float LevelClock()
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    return timing ? timing->mLevelClock : 0.0f;
}

nox::GameObjectManager* Objects()
{
    return nox::System::Instance()->mObjectManager;
}

nox::GameObjectHandle FindHero()
{
    const nox::GameObjectManager* objects = Objects();
    return objects ? objects->FindObjectByName("Hero") : nox::GameObjectHandle();
}

plat::ChannelHandle PlayGameSound(const std::string& name, const nox::GameObjectHandle& attached, bool keep,
                                  plat::ChannelHandle reuse)
{
    GameSoundManager* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
    return sounds ? sounds->Play(name, attached, 1.0f, false, keep, reuse) : 0;
}

namespace
{
plat::AudioSystem* Audio()
{
    nox::SoundManager* sounds = nox::System::Instance()->mSoundManager;
    return sounds ? &sounds->GetSystem() : nullptr;
}
} // namespace

bool IsChannelPlaying(plat::ChannelHandle channel)
{
    // Starts false, so the answer is already right when there is no audio system or the handle is
    // 0.
    bool playing = false;
    if (plat::AudioSystem* audio = Audio())
        if (channel != 0)
            audio->IsPlaying(channel, &playing);
    return playing;
}

void StopChannel(plat::ChannelHandle channel)
{
    if (plat::AudioSystem* audio = Audio())
        if (channel != 0)
            audio->Stop(channel);
}

void SetChannelVolume(plat::ChannelHandle channel, float volume)
{
    if (plat::AudioSystem* audio = Audio())
        if (channel != 0)
            audio->SetVolume(channel, volume);
}

void SetChannel3DMinMaxDistance(plat::ChannelHandle channel, float minDistance, float maxDistance)
{
    if (plat::AudioSystem* audio = Audio())
        if (channel != 0)
            audio->Set3DMinMaxDistance(channel, minDistance, maxDistance);
}

float RandomFraction()
{
    // Both ends can occur: a draw of 0 gives 0 and a draw of kRandMax gives 1, so code that scales
    // this into an index must allow for the full value.
    return static_cast<float>(plat::Rand()) * (1.0f / static_cast<float>(plat::kRandMax));
}

void MarkTransformChanged(nox::GameObject& object)
{
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}

nox::GravityForceGenerator* FindGravity(const nox::GameObject& object)
{
    if (!object.mPhysicsComponent)
        return nullptr;
    // The cast gives null both when no generator is found and when the one found is of another
    // class.
    return dynamic_cast<nox::GravityForceGenerator*>(object.mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY));
}
