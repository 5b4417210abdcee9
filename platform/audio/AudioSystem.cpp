/*
 * Plays sounds on a fixed table of channels and passes what changes to one output behind the
 * AudioOutput interface. The public methods check their arguments and work on an
 * AudioChannelTable, which holds the slots, the sounds, the master settings and the output.
 * PlaySound hands out a handle, Resolve turns it back into a slot, and Free makes it stale.
 * Setters write the slot first and then let Apply send it on, so the table is what the getters
 * read, except for the play position, which the output keeps. Init must succeed before sounds can
 * be created, and Update has to be called regularly to free the channels that have ended.
 */
#include "platform/Audio.h"
#include "AudioInternal.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace plat
{
namespace
{
// A handle is the slot's generation above its 8-bit index; generations start at 1, so no
// live handle is 0.
const u32 kIndexBits = 8;
// Index 5 in generation 3 gives the handle 0x305; the mask takes out the 5 and the shift the 3.
const u32 kIndexMask = (1u << kIndexBits) - 1;
// The largest value that fits in the 24 bits above the index; Free goes back to 1 after it.
const u32 kMaxGeneration = 0xFFFFFFu;
const int kMaxChannels = 1 << kIndexBits;

// Indexed by the value of AudioResult, so the texts must follow the order of the enum. The
// assertion below checks only their number.
const char* const kResultTexts[] = {
    "No error.",
    "The channel or sound is not live: it ended, was stopped, released or reused.",
    "An argument is out of range or not a finite number.",
    "The sound system has no output.",
    "The sound system is already running.",
    "The audio file could not be opened.",
    "The file holds no audio that can be decoded.",
    "Every channel is playing a looping sound; none could be taken.",
    "The audio output failed.",
    "The file is larger or longer than allowed, has too many channels or an odd sample rate, or is no regular file.",
};
static_assert(sizeof(kResultTexts) / sizeof(kResultTexts[0]) == static_cast<size_t>(AudioResult::Count),
              "one text per audio result");

bool Finite(const AudioVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Needs a sound, so ask only about slots that are live.
bool Loops(const AudioSound* sound)
{
    return (sound->mode & AUDIO_LOOP_NORMAL) != 0;
}
} // namespace

const char* AudioResultText(AudioResult result)
{
    const int code = static_cast<int>(result);
    // Catches numbers cast to the enum from elsewhere before they index the table.
    if (code < 0 || code >= static_cast<int>(AudioResult::Count))
        return "Unknown audio result.";
    return kResultTexts[code];
}

// Moves a position by `delta` and tells whether the sound goes on. With length 100, 90 plus 25
// wraps to 15 in a loop, and 5 minus 10 wraps to 95. Without a loop the result is false and
// `frames` is left outside the sound, so the caller must not play from it.
bool MoveFrames(double& frames, double delta, double length, bool loops)
{
    frames += delta;
    if (frames >= 0.0 && frames < length)
        return true;
    // An empty sound can't loop, and the test keeps fmod from dividing by 0.
    if (!loops || !(length > 0.0))
        return false;
    // fmod keeps the sign of its first argument, so a backward move leaves a negative rest that
    // needs one length added.
    frames = std::fmod(frames, length);
    if (frames < 0.0)
        frames += length;
    if (frames >= length) // fmod of a value just below 0 can round up to the length
        frames = 0.0;
    return true;
}

// The state shared by the methods of AudioSystem. It is a struct of its own so that the slot rules
// sit in one place: Resolve, Running and Free.
struct AudioChannelTable
{
    // Null until Init; methods that need an output test it first.
    std::unique_ptr<AudioOutput> output;
    AudioFileLimits fileLimits;
    // Sized once by Init and not resized later, so slot pointers stay valid and IndexOf can
    // subtract them.
    std::vector<ChannelSlot> slots;
    // Owned by the table in effect, though held as plain pointers: ReleaseSound or the destructor
    // of AudioSystem deletes them, since their data must first go back to the output.
    std::vector<AudioSound*> sounds;
    // Rises with each start, so the smallest order among the slots marks the channel started
    // longest ago.
    u64 nextOrder = 1;
    float masterVolume = 1.0f;
    bool masterMute = false;
    bool masterPaused = false;
    AudioListener listener;
    // Filled and used within one Update; kept here with `ended` so that their memory is reused
    // from step to step.
    std::vector<bool> running;
    std::vector<int> ended;

    // Gives the slot only while the channel that received this handle lives. Once the slot has
    // been freed or reused, its generation differs and the old handle yields null.
    ChannelSlot* Resolve(ChannelHandle handle)
    {
        const u32 index = handle & kIndexMask;
        if (!output || index >= slots.size())
            return nullptr;
        ChannelSlot& slot = slots[index];
        if (!slot.live || slot.generation != (handle >> kIndexBits))
            return nullptr;
        return &slot;
    }
    const ChannelSlot* Resolve(ChannelHandle handle) const
    {
        // The other overload changes nothing in the table, so casting const away is only a way to
        // share its code.
        return const_cast<AudioChannelTable*>(this)->Resolve(handle);
    }

    // Changes a live channel through `change` and hands the change to the output.
    template <typename Change> AudioResult Modify(ChannelHandle handle, Change change)
    {
        ChannelSlot* slot = Resolve(handle);
        if (!slot)
            return AudioResult::InvalidHandle;
        change(*slot);
        Apply(*slot);
        return AudioResult::Ok;
    }

    // Reads a value of a live channel; a stale one gives `neutral`.
    template <typename T, typename Read>
    AudioResult Query(ChannelHandle handle, T* out, T neutral, Read read) const
    {
        // A null `out` is reported even when the handle is stale too.
        if (!out)
            return AudioResult::InvalidParam;
        const ChannelSlot* slot = Resolve(handle);
        *out = slot ? read(*slot) : neutral;
        return slot ? AudioResult::Ok : AudioResult::InvalidHandle;
    }

    int IndexOf(const ChannelSlot* slot) const { return static_cast<int>(slot - slots.data()); }

    ChannelHandle HandleOf(const ChannelSlot* slot) const
    {
        return (slot->generation << kIndexBits) | static_cast<u32>(IndexOf(slot));
    }

    bool Running(const ChannelSlot& slot) const
    {
        // A channel sounds only if nothing holds it: its own pause, the master pause or frequency
        // 0. The three are kept apart, so lifting one doesn't lift the others.
        return slot.live && !slot.paused && !masterPaused && slot.frequency != 0.0f;
    }

    // `slot` must be an element of `slots`, because its address gives the channel index.
    void Apply(ChannelSlot& slot) { output->Apply(IndexOf(&slot), slot, Running(slot)); }

    // Ends the slot's channel: its handle goes stale.
    void Free(ChannelSlot& slot)
    {
        // The output lets go of the sound first, so that a caller may free the sound right after.
        output->Stop(IndexOf(&slot));
        slot.live = false;
        slot.sound = nullptr;
        // The change of generation is what makes old handles fail in Resolve. It skips 0, or slot
        // 0 could hand out the handle 0.
        slot.generation = slot.generation >= kMaxGeneration ? 1 : slot.generation + 1;
    }

    // Compares addresses and doesn't read through the pointer, so callers can ask this before they
    // use a sound they were given.
    bool OwnsSound(const AudioSound* sound) const
    {
        return sound && std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    // Mute is applied on the way out and leaves masterVolume alone, so unmuting brings back the
    // old level.
    void ApplyMasterGain() { output->ApplyMasterGain(masterMute ? 0.0f : masterVolume); }
};

AudioSystem::AudioSystem() : mTable(new AudioChannelTable())
{
}

AudioSystem::~AudioSystem()
{
    if (mTable->output)
    {
        // Channels stop before the sounds they play are freed, and the sounds are freed while the
        // output that made their data still exists. Deleting the table then destroys the output.
        StopAll();
        for (AudioSound* sound : mTable->sounds)
        {
            mTable->output->FreeSound(*sound);
            delete sound;
        }
    }
    delete mTable;
}

// Falls back step by step instead of failing: Automatic tries a real device, then loopback, then
// the null output. A request for Loopback skips the device, and Null goes straight to the last
// step. Only a bad channel count or a second call is refused.
AudioResult AudioSystem::Init(int maxChannels, AudioOutputType output)
{
    if (mTable->output)
        return AudioResult::AlreadyInitialized;
    if (maxChannels < 1 || maxChannels > kMaxChannels)
        return AudioResult::InvalidParam;
    // Takes the reason for a failed attempt, which is not passed on; GetOutputType shows what was
    // chosen.
    std::string error;
    if (output == AudioOutputType::Automatic)
        mTable->output.reset(CreateOpenALOutput(maxChannels, false, &error));
    if (!mTable->output && output != AudioOutputType::Null)
        mTable->output.reset(CreateOpenALOutput(maxChannels, true, &error));
    if (!mTable->output)
        mTable->output.reset(CreateNullOutput(maxChannels));
    mTable->slots.assign(static_cast<size_t>(maxChannels), ChannelSlot());
    mTable->running.assign(static_cast<size_t>(maxChannels), false);
    mTable->ApplyMasterGain();
    mTable->output->ApplyListener(mTable->listener);
    return AudioResult::Ok;
}

bool AudioSystem::IsInitialized() const
{
    return mTable->output != nullptr;
}

// Null is also the answer before Init, so ask IsInitialized to tell the two apart.
AudioOutputType AudioSystem::GetOutputType() const
{
    return mTable->output ? mTable->output->Type() : AudioOutputType::Null;
}

const char* AudioSystem::GetOutputName() const
{
    return mTable->output ? mTable->output->Name() : "none";
}

// Runs one step. Channels that end in it are freed here, so their handles go stale during this
// call. A step of 0 is allowed.
AudioResult AudioSystem::Update(float stepSeconds)
{
    AudioChannelTable& t = *mTable;
    if (!t.output)
        return AudioResult::NotInitialized;
    if (!std::isfinite(stepSeconds) || stepSeconds < 0.0f)
        return AudioResult::InvalidParam;
    // Worked out anew each time, since the channel pauses, the master pause and the frequencies
    // may have changed since the last step.
    for (size_t i = 0; i < t.slots.size(); ++i)
        t.running[i] = t.Running(t.slots[i]);
    t.ended.clear();
    // The output only lists the ended channels. They are freed afterwards, so the slots stay
    // unchanged while it walks them.
    t.output->Advance(stepSeconds, t.slots, t.running, t.ended);
    for (int index : t.ended)
        if (t.slots[static_cast<size_t>(index)].live)
            t.Free(t.slots[static_cast<size_t>(index)]);
    return AudioResult::Ok;
}

AudioResult AudioSystem::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!mTable->output)
        return AudioResult::NotInitialized;
    // 0 is allowed for Doppler and rolloff, where it turns the effect off. A distance factor of 0
    // is refused because the OpenAL output scales the speed of sound by it.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) ||
        dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return AudioResult::InvalidParam;
    mTable->output->Apply3DSettings(dopplerScale, distanceFactor, rolloffScale);
    return AudioResult::Ok;
}

AudioResult AudioSystem::Set3DListenerAttributes(int listener, const AudioVector* position,
                                                 const AudioVector* velocity, const AudioVector* forward,
                                                 const AudioVector* up)
{
    if (!mTable->output)
        return AudioResult::NotInitialized;
    // There is one listener, number 0.
    if (listener != 0)
        return AudioResult::InvalidParam;
    // All four vectors are checked before the first is stored, so a refused call leaves the
    // listener as it was. A null vector means keep the old value.
    for (const AudioVector* v : {position, velocity, forward, up})
        if (v && !Finite(*v))
            return AudioResult::InvalidParam;
    AudioListener& l = mTable->listener;
    if (position)
        l.position = *position;
    if (velocity)
        l.velocity = *velocity;
    if (forward)
        l.forward = *forward;
    if (up)
        l.up = *up;
    mTable->output->ApplyListener(l);
    return AudioResult::Ok;
}

// Answers from the table and needs no output; before any change it gives the listener's defaults.
AudioResult AudioSystem::Get3DListenerAttributes(int listener, AudioVector* position, AudioVector* velocity,
                                                 AudioVector* forward, AudioVector* up) const
{
    if (listener != 0)
        return AudioResult::InvalidParam;
    const AudioListener& l = mTable->listener;
    if (position)
        *position = l.position;
    if (velocity)
        *velocity = l.velocity;
    if (forward)
        *forward = l.forward;
    if (up)
        *up = l.up;
    return AudioResult::Ok;
}

namespace
{
AudioResult CreateAny(AudioChannelTable& t, const char* path, AudioMode mode, bool stream, AudioSound** sound)
{
    if (!sound)
        return AudioResult::InvalidParam;
    *sound = nullptr;
    if (!t.output)
        return AudioResult::NotInitialized;
    if (!path)
        return AudioResult::InvalidParam;
    std::unique_ptr<AudioSound> created(new AudioSound());
    // Reduces the mode to one loop flag and one dimension flag and drops other bits. Looping wins
    // if both loop flags are given, and 3D wins over 2D.
    created->mode = ((mode & AUDIO_LOOP_NORMAL) ? AUDIO_LOOP_NORMAL : AUDIO_LOOP_OFF) |
                    ((mode & AUDIO_3D) ? AUDIO_3D : AUDIO_2D);
    // This flag is the only difference between CreateSound and CreateStream here.
    created->stream = stream;
    // On failure the unique_ptr deletes the new sound, and the caller's pointer stays null.
    const AudioResult result = t.output->LoadSound(path, t.fileLimits, *created);
    if (result != AudioResult::Ok)
        return result;
    *sound = created.release();
    // From here on OwnsSound accepts the sound; the other methods refuse sounds that are not in
    // this list.
    t.sounds.push_back(*sound);
    return AudioResult::Ok;
}
} // namespace

void AudioSystem::SetFileLimits(const AudioFileLimits& limits)
{
    // Read at each load, so sounds already created are not affected.
    mTable->fileLimits = limits;
}

AudioResult AudioSystem::CreateSound(const char* path, AudioMode mode, AudioSound** sound)
{
    return CreateAny(*mTable, path, mode, false, sound);
}

AudioResult AudioSystem::CreateStream(const char* path, AudioMode mode, AudioSound** sound)
{
    return CreateAny(*mTable, path, mode, true, sound);
}

AudioResult AudioSystem::ReleaseSound(AudioSound* sound)
{
    AudioChannelTable& t = *mTable;
    // Releasing null succeeds, as deleting null does.
    if (!sound)
        return AudioResult::Ok;
    if (!t.OwnsSound(sound))
        return AudioResult::InvalidHandle;
    // Channels still playing the sound are ended first. Otherwise their slots would point to a
    // deleted sound and the output would still hold its data.
    for (ChannelSlot& slot : t.slots)
        if (slot.live && slot.sound == sound)
            t.Free(slot);
    // The output's data hangs on the sound, so it goes before the sound itself.
    t.output->FreeSound(*sound);
    t.sounds.erase(std::find(t.sounds.begin(), t.sounds.end(), sound));
    delete sound;
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetSoundLength(const AudioSound* sound, u32* milliseconds) const
{
    if (!milliseconds)
        return AudioResult::InvalidParam;
    *milliseconds = 0;
    if (!mTable->OwnsSound(sound))
        return AudioResult::InvalidHandle;
    *milliseconds = static_cast<u32>(static_cast<double>(sound->frames) * 1000.0 / sound->sampleRate);
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetSoundFrequency(const AudioSound* sound, float* frequency) const
{
    if (!frequency)
        return AudioResult::InvalidParam;
    *frequency = 0.0f;
    if (!mTable->OwnsSound(sound))
        return AudioResult::InvalidHandle;
    *frequency = static_cast<float>(sound->sampleRate);
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetSoundChannels(const AudioSound* sound, int* channels) const
{
    if (!channels)
        return AudioResult::InvalidParam;
    *channels = 0;
    if (!mTable->OwnsSound(sound))
        return AudioResult::InvalidHandle;
    *channels = sound->channels;
    return AudioResult::Ok;
}

// Picks a slot in three steps: with Reuse, the one `channel` names if it is still live; then the
// first free one; then the oldest that doesn't loop. The channel starts paused, so the caller can
// set volume or position before SetPaused(false) makes it sound.
AudioResult AudioSystem::PlaySound(ChannelIndex index, AudioSound* sound, ChannelHandle* channel,
                                   bool* tookBusyChannel)
{
    AudioChannelTable& t = *mTable;
    if (tookBusyChannel)
        *tookBusyChannel = false;
    if (!channel)
        return AudioResult::InvalidParam;
    // `channel` is input and output at once. Its old value is saved before it is cleared, so that
    // a failure leaves 0 there.
    const ChannelHandle reuse = *channel;
    *channel = 0;
    if (!t.output)
        return AudioResult::NotInitialized;
    if (!t.OwnsSound(sound))
        return AudioResult::InvalidHandle;

    // A stale handle is no error here; the search just goes on as for a new channel.
    ChannelSlot* slot = index == ChannelIndex::Reuse ? t.Resolve(reuse) : nullptr;
    if (!slot)
    {
        for (ChannelSlot& candidate : t.slots)
            if (!candidate.live)
            {
                slot = &candidate;
                break;
            }
    }
    if (!slot)
    {
        // Every slot is live by now, so each has a sound for Loops to look at. With orders 4
        // (looping), 7 and 9, the channel with order 7 is taken.
        for (ChannelSlot& candidate : t.slots)
            if (!Loops(candidate.sound) && (!slot || candidate.order < slot->order))
                slot = &candidate;
        if (!slot)
            return AudioResult::ChannelAlloc;
        // Reported only when another channel was cut off, not when the caller reused its own.
        if (tookBusyChannel)
            *tookBusyChannel = true;
    }
    // Ends the old channel properly, with a new generation. Even a caller that reuses its channel
    // gets a new handle, and the old one goes stale.
    if (slot->live)
        t.Free(*slot);

    slot->live = true;
    slot->sound = sound;
    slot->order = t.nextOrder++;
    // Free resets only the sound, the live flag and the generation, so the remaining fields must
    // all be set here or they would carry over from the previous channel.
    slot->paused = true;
    slot->mute = false;
    slot->volume = 1.0f;
    slot->frequency = static_cast<float>(sound->sampleRate);
    slot->position = AudioVector{0.0f, 0.0f, 0.0f};
    slot->velocity = AudioVector{0.0f, 0.0f, 0.0f};
    // 0 means not set, and the OpenAL output then uses its own default distances.
    // Set3DMinMaxDistance doesn't accept 0, so a channel can't return to this state.
    slot->minDistance = 0.0f;
    slot->maxDistance = 0.0f;
    // Start attaches the sound and must come before Apply, which sends the settings and finds the
    // channel not running yet.
    t.output->Start(t.IndexOf(slot), *slot);
    t.Apply(*slot);
    *channel = t.HandleOf(slot);
    return AudioResult::Ok;
}

AudioResult AudioSystem::Stop(ChannelHandle channel)
{
    ChannelSlot* slot = mTable->Resolve(channel);
    if (!slot)
        return AudioResult::InvalidHandle;
    mTable->Free(*slot);
    return AudioResult::Ok;
}

// Playing means live: a paused channel still counts. A stale handle gives false together with
// InvalidHandle.
AudioResult AudioSystem::IsPlaying(ChannelHandle channel, bool* playing) const
{
    if (!playing)
        return AudioResult::InvalidParam;
    *playing = mTable->Resolve(channel) != nullptr;
    return *playing ? AudioResult::Ok : AudioResult::InvalidHandle;
}

AudioResult AudioSystem::SetPaused(ChannelHandle channel, bool paused)
{
    // Changes only the channel's own flag; under a master pause the channel stays silent until
    // that is lifted too.
    return mTable->Modify(channel, [paused](ChannelSlot& slot) { slot.paused = paused; });
}

AudioResult AudioSystem::GetPaused(ChannelHandle channel, bool* paused) const
{
    return mTable->Query(channel, paused, false, [](const ChannelSlot& slot) { return slot.paused; });
}

AudioResult AudioSystem::SetVolume(ChannelHandle channel, float volume)
{
    // A bad number on a stale channel is reported as a stale handle. The other setters that check
    // numbers follow the same order.
    if (!std::isfinite(volume))
        return mTable->Resolve(channel) ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    return mTable->Modify(channel,
                          [volume](ChannelSlot& slot) { slot.volume = std::min(1.0f, std::max(0.0f, volume)); });
}

AudioResult AudioSystem::GetVolume(ChannelHandle channel, float* volume) const
{
    return mTable->Query(channel, volume, 0.0f, [](const ChannelSlot& slot) { return slot.volume; });
}

AudioResult AudioSystem::SetMute(ChannelHandle channel, bool mute)
{
    return mTable->Modify(channel, [mute](ChannelSlot& slot) { slot.mute = mute; });
}

AudioResult AudioSystem::GetMute(ChannelHandle channel, bool* mute) const
{
    return mTable->Query(channel, mute, false, [](const ChannelSlot& slot) { return slot.mute; });
}

// Takes any finite value: a negative one plays backwards, and 0 holds the channel in place while
// its handle stays valid.
AudioResult AudioSystem::SetFrequency(ChannelHandle channel, float frequency)
{
    if (!std::isfinite(frequency))
        return mTable->Resolve(channel) ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    return mTable->Modify(channel, [frequency](ChannelSlot& slot) { slot.frequency = frequency; });
}

AudioResult AudioSystem::GetFrequency(ChannelHandle channel, float* frequency) const
{
    return mTable->Query(channel, frequency, 0.0f, [](const ChannelSlot& slot) { return slot.frequency; });
}

AudioResult AudioSystem::SetPosition(ChannelHandle channel, u32 milliseconds)
{
    ChannelSlot* slot = mTable->Resolve(channel);
    if (!slot)
        return AudioResult::InvalidHandle;
    // 1500 ms in a 44100 Hz sound is frame 66150. A position at or past the end is refused, so a
    // seek can't end the channel.
    const double frames = static_cast<double>(milliseconds) * slot->sound->sampleRate / 1000.0;
    if (frames >= static_cast<double>(slot->sound->frames))
        return AudioResult::InvalidParam;
    // The position lives in the output and not in the slot, so this goes to SetFrames directly
    // instead of through Modify.
    mTable->output->SetFrames(mTable->IndexOf(slot), *slot, frames);
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetPosition(ChannelHandle channel, u32* milliseconds) const
{
    if (!milliseconds)
        return AudioResult::InvalidParam;
    *milliseconds = 0;
    const ChannelSlot* slot = mTable->Resolve(channel);
    if (!slot)
        return AudioResult::InvalidHandle;
    const double frames = mTable->output->GetFrames(mTable->IndexOf(slot), *slot);
    *milliseconds = static_cast<u32>(std::max(0.0, frames) * 1000.0 / slot->sound->sampleRate);
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetMode(ChannelHandle channel, AudioMode* mode) const
{
    return mTable->Query(channel, mode, AudioMode(0), [](const ChannelSlot& slot) { return slot.sound->mode; });
}

AudioResult AudioSystem::Set3DAttributes(ChannelHandle channel, const AudioVector* position,
                                         const AudioVector* velocity)
{
    if ((position && !Finite(*position)) || (velocity && !Finite(*velocity)))
        return mTable->Resolve(channel) ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    // Capturing the caller's pointers is fine because Modify runs the change before it returns. A
    // null vector keeps the old value.
    return mTable->Modify(channel, [position, velocity](ChannelSlot& slot) {
        if (position)
            slot.position = *position;
        if (velocity)
            slot.velocity = *velocity;
    });
}

AudioResult AudioSystem::Get3DAttributes(ChannelHandle channel, AudioVector* position, AudioVector* velocity) const
{
    // Either output may be null, and a stale handle fills the given ones with zeros.
    const ChannelSlot* slot = mTable->Resolve(channel);
    const AudioVector zero = {0.0f, 0.0f, 0.0f};
    if (position)
        *position = slot ? slot->position : zero;
    if (velocity)
        *velocity = slot ? slot->velocity : zero;
    return slot ? AudioResult::Ok : AudioResult::InvalidHandle;
}

AudioResult AudioSystem::Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance)
{
    // Requires 0 < min <= max, so the slot never holds a reversed range, and 0 stays free to mean
    // not set.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance <= 0.0f ||
        maxDistance < minDistance)
        return mTable->Resolve(channel) ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    return mTable->Modify(channel, [minDistance, maxDistance](ChannelSlot& slot) {
        slot.minDistance = minDistance;
        slot.maxDistance = maxDistance;
    });
}

// Gives 0 for both while no distances have been set, not the defaults the output uses in their
// place.
AudioResult AudioSystem::Get3DMinMaxDistance(ChannelHandle channel, float* minDistance, float* maxDistance) const
{
    const ChannelSlot* slot = mTable->Resolve(channel);
    if (minDistance)
        *minDistance = slot ? slot->minDistance : 0.0f;
    if (maxDistance)
        *maxDistance = slot ? slot->maxDistance : 0.0f;
    return slot ? AudioResult::Ok : AudioResult::InvalidHandle;
}

// Counts live channels, paused ones included. Those that have ended still count until the next
// Update frees them.
int AudioSystem::GetChannelsPlaying() const
{
    int count = 0;
    for (const ChannelSlot& slot : mTable->slots)
        count += slot.live ? 1 : 0;
    return count;
}

AudioResult AudioSystem::SetMasterVolume(float volume)
{
    if (!mTable->output)
        return AudioResult::NotInitialized;
    if (!std::isfinite(volume))
        return AudioResult::InvalidParam;
    // Clamped to 0..1 before it is stored, so GetMasterVolume returns the value in use, or the one
    // mute is holding back.
    mTable->masterVolume = std::min(1.0f, std::max(0.0f, volume));
    mTable->ApplyMasterGain();
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetMasterVolume(float* volume) const
{
    if (!volume)
        return AudioResult::InvalidParam;
    *volume = mTable->masterVolume;
    return AudioResult::Ok;
}

AudioResult AudioSystem::SetMasterMute(bool mute)
{
    if (!mTable->output)
        return AudioResult::NotInitialized;
    mTable->masterMute = mute;
    mTable->ApplyMasterGain();
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetMasterMute(bool* mute) const
{
    if (!mute)
        return AudioResult::InvalidParam;
    *mute = mTable->masterMute;
    return AudioResult::Ok;
}

AudioResult AudioSystem::SetMasterPaused(bool paused)
{
    if (!mTable->output)
        return AudioResult::NotInitialized;
    // The channels' own pause flags are not touched. A channel paused before the master pause is
    // therefore still paused after it, while the others go on.
    mTable->masterPaused = paused;
    for (ChannelSlot& slot : mTable->slots)
        if (slot.live)
            mTable->Apply(slot);
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetMasterPaused(bool* paused) const
{
    if (!paused)
        return AudioResult::InvalidParam;
    *paused = mTable->masterPaused;
    return AudioResult::Ok;
}

// Ends the channels and makes their handles stale, but the sounds stay loaded and can be played
// again.
AudioResult AudioSystem::StopAll()
{
    if (!mTable->output)
        return AudioResult::NotInitialized;
    for (ChannelSlot& slot : mTable->slots)
        if (slot.live)
            mTable->Free(slot);
    return AudioResult::Ok;
}
} // namespace plat
