/*
 * Plays the game's sounds, lets them follow objects and keeps enough about each to start it again
 * after a rewind. Play makes a SoundInstance with its channel and a sound object whose
 * SoundRewindComponent holds the same key; Update then moves the sound and copies its position and
 * volume into that record. UpdateStopped works the other way, from the sound objects to the
 * instances, and replays each sound whose key has no instance. The map owns the instances, and an
 * instance leaves it together with its channel.
 */
#include "game/audio/GameSoundManager.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/Logger.h"
#include "core/StringManager.h"
#include "core/System.h"
#include "game/audio/SoundRewindComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"

#include <glm/ext/quaternion_float.hpp>

#include <vector>

namespace
{
const char* const kSoundObjectArchetype = "SoundObject.xml";

nox::SoundManager* Sounds()
{
    // Exists is asked first so that Instance is not called when there is no system.
    return nox::System::Exists() ? nox::System::Instance()->mSoundManager : nullptr;
}

// The audio system, or null when no sound manager exists (then nothing plays).
plat::AudioSystem* Audio()
{
    nox::SoundManager* sounds = Sounds();
    return sounds ? &sounds->GetSystem() : nullptr;
}

plat::AudioVector ToAudio(const glm::vec3& v)
{
    return plat::AudioVector{v.x, v.y, v.z};
}

// A sound that has lost the object it followed stays where its own object is, still.
void PlaceStill(plat::ChannelHandle channel, const nox::GameObject& soundObject)
{
    if (plat::AudioSystem* audio = Audio())
    {
        const plat::AudioVector position = ToAudio(soundObject.mPosition);
        // The zero velocity replaces the last one Follow set, which the channel would otherwise
        // keep although nothing moves any more.
        const plat::AudioVector still = {0.0f, 0.0f, 0.0f};
        audio->Set3DAttributes(channel, &position, &still);
    }
}

bool IsNeverReplayed(const std::string& name)
{
    // The time orbs start their own sounds again when they come back.
    return name == "TimeOrbSFX.xml" || name == "TimeOrbSFX2.xml";
}
} // namespace

GameSoundManager::GameSoundManager(nox::GameObjectGroup* soundObjects, float stepSeconds)
    : GameManager(GAME_MT_GAMESOUND), mNextKey(1), mSoundObjects(soundObjects), mSpeed(1),
      mStepSeconds(stepSeconds > 0.0f ? stepSeconds : 1.0f / 60.0f)
{
    NOX_ASSERT(soundObjects);
    nox::GameManagerManager::Instance()->AddManager(this);
}

GameSoundManager::~GameSoundManager()
{
    // Clear still uses the sound object group, so the group has to outlive this manager.
    Clear();
    // A manager the registry refused must not take the registered one out with it.
    nox::GameManagerManager* registry = nox::GameManagerManager::Instance();
    if (registry->FindManager<GameSoundManager>() == this)
        registry->RemoveManager(this);
}

void GameSoundManager::Init()
{
    mNextKey = 1;
}

plat::ChannelHandle GameSoundManager::Play(const std::string& name, const nox::GameObjectHandle& attached,
                                           float volume, bool paused, bool keep, plat::ChannelHandle channel)
{
    SoundInstance* instance = new SoundInstance(name, mNextKey++, attached);
    nox::SoundManager* sounds = Sounds();
    // Without a sound manager the channel is 0, but the instance and its object are still made;
    // the next Update sees nothing playing and removes both.
    instance->mChannel = sounds ? sounds->Play(name, volume, true, channel) : 0;
    instance->mKeepChannel = keep;
    plat::AudioSystem* audio = Audio();
    if (audio)
    {
        // The untouched frequency is kept because every speed is worked out from it.
        audio->GetFrequency(instance->mChannel, &instance->mBaseFrequency);
        audio->GetVolume(instance->mChannel, &instance->mVolume);
    }
    // mAttachedID is set only for a live target, so a sound started on a dead object is never
    // followed.
    if (attached.GetID() != 0 && attached.IsValid())
    {
        instance->mAttachedID = attached->GetID();
        // No sound object exists yet; CreateSoundObject puts it at the target itself.
        Follow(*instance, nullptr);
    }
    // Made only now because the record copies the instance's key, channel, volume and attachment,
    // which have to be filled in by then.
    instance->mSoundObjectID = CreateSoundObject(*instance).GetID();
    // The caller's pause state is applied last, once the channel has its place in the world.
    if (audio)
        audio->SetPaused(instance->mChannel, paused);
    // Keys restart only at Init, after the state cleared every sound; a sound still
    // holding the key would otherwise be lost with its channel still playing.
    auto taken = mInstances.find(instance->mKey);
    NOX_ASSERT(taken == mInstances.end());
    if (taken != mInstances.end())
    {
        const nox::GameObjectHandle old = mSoundObjects->Find(taken->second->mSoundObjectID);
        Remove(taken, old.IsValid() ? &old : nullptr);
    }
    mInstances[instance->mKey] = instance;
    return instance->mChannel;
}

nox::GameObjectHandle GameSoundManager::CreateSoundObject(const SoundInstance& instance)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    NOX_ASSERT(objects);
    if (!objects)
        return nox::GameObjectHandle();
    // Update looks this object up in mSoundObjects by its ID, so it has to be in that group by
    // then; otherwise its sound is stopped and dropped.
    nox::GameObjectHandle handle =
        objects->MakeInstanceAt(kSoundObjectArchetype, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    NOX_ASSERT(handle.IsValid());
    if (!handle.IsValid())
        return handle;
    nox::GameObject* object = handle.operator->();
    if (SoundRewindComponent* record = object->FindComponent<SoundRewindComponent>())
    {
        // The record holds the name only as a hash. ReplaySound gets the text back from the string
        // manager, so a name not added there could not be replayed.
        if (nox::StringManager* strings = nox::System::Instance()->mStringManager)
            strings->AddString(instance.mName, record->mNameHash);
        record->mKey = instance.mKey;
        record->mPosition = instance.mPosition;
        record->mVolume = instance.mVolume;
        record->mAttached = instance.mAttached;
        record->mAttachedID = instance.mAttachedID;
        // The channel is remembered only when the caller asked to keep it; with 0, a replay
        // requests no particular one.
        record->mChannel = instance.mKeepChannel ? instance.mChannel : 0;
    }
    else
        NOX_LOG(1) << "GameSoundManager::CreateSoundObject : SoundRewindComponent not found!" << std::endl;
    if (instance.mAttached.GetID() != 0 && instance.mAttached.IsValid())
    {
        object->mPosition = instance.mAttached->mPosition;
        // Writing mPosition directly leaves the cached matrices at the old place, so both are
        // marked as out of date.
        object->mWorldMatrixValid = 0;
        object->mInvWorldMatrixValid = 0;
    }
    return handle;
}

void GameSoundManager::Follow(const SoundInstance& instance, nox::GameObject* soundObject)
{
    // Validating also refreshes the handle's cached object (a handle read from a record
    // holds none).
    if (!instance.mAttached.IsValid())
        return;
    const nox::GameObject* target = instance.mAttached.operator->();
    // Movement over one step becomes units per second: 0.1 units in a step of 1/60 second is a
    // velocity of 6.
    const glm::vec3 velocity = (target->mPosition - target->mPrevPosition) * (1.0f / mStepSeconds);
    // Keeping the sound object on its target means that, once the target is lost, PlaceStill finds
    // the last place it was at.
    if (soundObject)
    {
        soundObject->mPosition = target->mPosition;
        soundObject->mWorldMatrixValid = 0;
        soundObject->mInvWorldMatrixValid = 0;
    }
    if (plat::AudioSystem* audio = Audio())
    {
        const plat::AudioVector position = ToAudio(target->mPosition);
        const plat::AudioVector motion = ToAudio(velocity);
        audio->Set3DAttributes(instance.mChannel, &position, &motion);
    }
}

std::map<int, SoundInstance*>::iterator GameSoundManager::Remove(std::map<int, SoundInstance*>::iterator it,
                                                                 const nox::GameObjectHandle* soundObject)
{
    if (plat::AudioSystem* audio = Audio())
        audio->Stop(it->second->mChannel);
    // A null soundObject means the object is gone already and only the channel and the instance
    // are left to drop.
    if (soundObject)
    {
        mSoundObjects->Remove(*soundObject);
        nox::System::Instance()->mObjectManager->DiscardObject(*soundObject);
    }
    // The instance is deleted before the erase because the iterator is the way to it. The iterator
    // returned is the next entry, so a caller can go on walking the map.
    delete it->second;
    return mInstances.erase(it);
}

void GameSoundManager::Update()
{
    plat::AudioSystem* audio = Audio();
    auto it = mInstances.begin();
    while (it != mInstances.end())
    {
        SoundInstance* instance = it->second;
        NOX_ASSERT(instance);
        if (!instance)
        {
            it = mInstances.erase(it);
            continue;
        }
        const nox::GameObjectHandle soundObject = mSoundObjects->Find(instance->mSoundObjectID);
        if (soundObject.GetID() == 0 || !soundObject.IsValid())
        {
            // The object is gone already (the rewind removed it): the sound goes with it.
            it = Remove(it, nullptr);
            continue;
        }
        // Without an audio system all three stay false, and the sound is removed below as one that
        // has ended.
        bool playing = false;
        bool paused = false;
        bool muted = false;
        if (audio)
        {
            audio->IsPlaying(instance->mChannel, &playing);
            audio->GetPaused(instance->mChannel, &paused);
            audio->GetMute(instance->mChannel, &muted);
        }
        // Only a sound both paused and muted is left wholly alone: not removed, moved or recorded.
        // A sound that is merely paused goes on through the steps below.
        if (paused && muted)
        {
            ++it;
            continue;
        }
        if (!playing)
        {
            it = Remove(it, &soundObject);
            continue;
        }
        // playing can only have become true through audio, so audio is not null from here on.
        audio->GetPosition(instance->mChannel, &instance->mPosition);

        // mAttachedID stays set after the target dies, which tells a lost target from a sound that
        // never had one.
        if (instance->mAttachedID != 0)
        {
            if (instance->mAttached.IsValid())
                Follow(*instance, soundObject.operator->());
            else
            {
                plat::AudioMode mode = 0;
                audio->GetMode(instance->mChannel, &mode);
                // A loop would play on without end after losing its target, so it is removed; a
                // sound that ends by itself plays out where it last was.
                if (mode & plat::AUDIO_LOOP_NORMAL)
                {
                    it = Remove(it, &soundObject);
                    continue;
                }
                PlaceStill(instance->mChannel, *soundObject.operator->());
            }
        }
        // Keeps the record level with the channel, so that a replay picks up at this position and
        // volume.
        if (SoundRewindComponent* record = soundObject->FindComponent<SoundRewindComponent>())
        {
            record->mPosition = instance->mPosition;
            record->mVolume = instance->mVolume;
        }
        ++it;
    }
}

void GameSoundManager::UpdateStopped()
{
    mSoundObjects->Purge();
    // Copied first: a replay adds no sound object, but the walk must not depend on it.
    std::vector<nox::GameObjectHandle> objects;
    objects.reserve(mSoundObjects->Size());
    for (const auto& entry : mSoundObjects->mHandles)
        objects.push_back(entry.second);
    for (const nox::GameObjectHandle& handle : objects)
    {
        if (!handle.IsValid())
            continue;
        const SoundRewindComponent* record = handle->FindComponent<SoundRewindComponent>();
        if (!record)
        {
            NOX_LOG(1) << "GameSoundManager::UpdateStopped : SoundRewindComponent not found!" << std::endl;
            continue;
        }
        // The key is the link between record and instance: a sound object whose key is missing
        // from the map has lost its sound.
        auto found = mInstances.find(record->mKey);
        if (found == mInstances.end() || !found->second)
            ReplaySound(handle);
    }
    // Runs after the replays, so sounds just brought back are moved in the same call and instances
    // without an object are dropped.
    Update();
}

plat::ChannelHandle GameSoundManager::ReplaySound(const nox::GameObjectHandle& soundObject)
{
    // The handle has to name a live object, which UpdateStopped checks before it calls.
    nox::GameObject* object = soundObject.operator->();
    const SoundRewindComponent* record = object->FindComponent<SoundRewindComponent>();
    if (!record)
    {
        NOX_LOG(1) << "GameSoundManager::ReplaySound : SoundRewindComponent not found!" << std::endl;
        return 0;
    }
    std::string name;
    nox::StringManager* strings = nox::System::Instance()->mStringManager;
    if (!strings || !strings->GetString(record->mNameHash, name))
    {
        NOX_LOG(1) << "GameSoundManager::ReplaySound : Sound Name not found! NameHash: " << record->mNameHash
                   << std::endl;
        return 0;
    }
    // No instance is made, so UpdateStopped comes back here on each run while the sound object
    // lives.
    if (IsNeverReplayed(name))
        return 0;

    SoundInstance* instance = new SoundInstance(name, record->mKey, record->mAttached);
    instance->mVolume = record->mVolume;
    instance->mPosition = record->mPosition;
    // The replay takes over the existing sound object instead of making a second one for the same
    // key.
    instance->mSoundObjectID = object->GetID();
    nox::SoundManager* sounds = Sounds();
    instance->mChannel = sounds ? sounds->Play(name, 1.0f, true, record->mChannel) : 0;
    plat::AudioSystem* audio = Audio();
    if (audio)
    {
        audio->GetFrequency(instance->mChannel, &instance->mBaseFrequency);
        // The recorded volume was read from a channel, so it goes straight back onto the channel
        // while Play gets a plain 1.0.
        audio->SetVolume(instance->mChannel, instance->mVolume);
        // Continues from the recorded position instead of the start.
        audio->SetPosition(instance->mChannel, instance->mPosition);
        // A sound brought back while the speed is changed has to match the others: with mSpeed -2
        // and a base of 44100 it gets -88200.
        audio->SetFrequency(instance->mChannel, static_cast<float>(mSpeed) * instance->mBaseFrequency);
    }
    if (record->mAttachedID != 0)
    {
        if (record->mAttached.IsValid())
        {
            instance->mAttachedID = record->mAttachedID;
            Follow(*instance, nullptr);
        }
        else
            PlaceStill(instance->mChannel, *object);
    }
    if (audio)
        audio->SetPaused(instance->mChannel, false);
    // Replayed sounds keep their recorded keys; the next key is not touched.
    mInstances[instance->mKey] = instance;
    return instance->mChannel;
}

void GameSoundManager::SetSpeed(int speed)
{
    // Stored even without audio, because ReplaySound applies it to sounds it starts later.
    mSpeed = speed;
    plat::AudioSystem* audio = Audio();
    if (!audio)
        return;
    for (const auto& entry : mInstances)
    {
        const SoundInstance& instance = *entry.second;
        if (speed != 0)
        {
            // Worked out from the base frequency, so calls do not add up: 44100 at speed 2 gives
            // 88200, and at speed 4 afterwards 176400.
            audio->SetFrequency(instance.mChannel, static_cast<float>(speed) * instance.mBaseFrequency);
            audio->SetPaused(instance.mChannel, false);
        }
        else
            audio->SetPaused(instance.mChannel, true);
    }
}

void GameSoundManager::ResumeNormalSpeed()
{
    mSpeed = 1;
    plat::AudioSystem* audio = Audio();
    if (!audio)
        return;
    for (const auto& entry : mInstances)
    {
        const SoundInstance& instance = *entry.second;
        plat::AudioMode mode = 0;
        audio->GetMode(instance.mChannel, &mode);
        // One-shot sounds, and loops flagged mBGM or mLevelGoal, go back to their base frequency;
        // other loops are stopped. Stopping instead of calling Remove leaves the map unchanged
        // while it is being walked.
        if (!(mode & plat::AUDIO_LOOP_NORMAL) || instance.mBGM || instance.mLevelGoal)
        {
            audio->SetFrequency(instance.mChannel, instance.mBaseFrequency);
            audio->SetPaused(instance.mChannel, false);
        }
        else
            audio->Stop(instance.mChannel); // the next Update drops it and its object
    }
}

void GameSoundManager::PauseAll()
{
    // Pauses without muting, so these sounds do not fall under the paused and muted case that
    // Update skips.
    if (plat::AudioSystem* audio = Audio())
        for (const auto& entry : mInstances)
            audio->SetPaused(entry.second->mChannel, true);
}

void GameSoundManager::UnpauseAll()
{
    // Which sounds were paused before is not remembered, so one that Play started paused begins to
    // run here too.
    if (plat::AudioSystem* audio = Audio())
        for (const auto& entry : mInstances)
            audio->SetPaused(entry.second->mChannel, false);
}

void GameSoundManager::SetListenerAttributes(const glm::vec3& position, const glm::vec3& velocity,
                                             const glm::vec3& forward, const glm::vec3& up)
{
    plat::AudioSystem* audio = Audio();
    if (!audio)
        return;
    const plat::AudioVector p = ToAudio(position);
    const plat::AudioVector v = ToAudio(velocity);
    const plat::AudioVector f = ToAudio(forward);
    const plat::AudioVector u = ToAudio(up);
    audio->Set3DListenerAttributes(0, &p, &v, &f, &u);
}

void GameSoundManager::Clear()
{
    plat::AudioSystem* audio = Audio();
    // Does not use Remove, since the sound objects are discarded together at the end.
    for (const auto& entry : mInstances)
    {
        if (audio)
            audio->Stop(entry.second->mChannel);
        delete entry.second;
    }
    // The entries point at deleted instances until this line. mNextKey is left alone, so keys go
    // on counting until Init.
    mInstances.clear();
    mSoundObjects->Purge();
    mSoundObjects->DiscardObjects();
}
