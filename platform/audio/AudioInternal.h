// Shared pieces of the audio layer; only platform/audio includes this.
//
// AudioSystem keeps the channel table (handles, generations, the channels' own state and
// the master group) and decides when a channel starts, changes or ends. An AudioOutput
// carries those decisions out: it holds what a sound needs to be heard and moves the
// channels' positions. The null output only counts; the OpenAL output mixes.
#pragma once

#include "platform/Audio.h"

#include <string>
#include <vector>

namespace plat
{
// A sound as the system knows it. The output keeps its own data in `outputData`.
class AudioSound
{
public:
    AudioMode mode = AUDIO_LOOP_OFF | AUDIO_2D;
    bool stream = false;
    int sampleRate = 0;
    // Channels as played: 1 for every 3D sound.
    int channels = 0;
    u64 frames = 0;
    void* outputData = nullptr;
};

// The state of one channel slot that the outputs act on.
struct ChannelSlot
{
    u32 generation = 1;
    bool live = false;
    AudioSound* sound = nullptr;
    // Play order; the smallest live non-looping order is the oldest channel.
    u64 order = 0;
    bool paused = true;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 0.0f;
    AudioVector position = {0.0f, 0.0f, 0.0f};
    AudioVector velocity = {0.0f, 0.0f, 0.0f};
    // 0: the system's distance factor, and no maximum.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

struct AudioListener
{
    AudioVector position = {0.0f, 0.0f, 0.0f};
    AudioVector velocity = {0.0f, 0.0f, 0.0f};
    AudioVector forward = {0.0f, 0.0f, -1.0f};
    AudioVector up = {0.0f, 1.0f, 0.0f};
};

class AudioOutput
{
public:
    virtual ~AudioOutput() {}
    virtual AudioOutputType Type() const = 0;
    virtual const char* Name() const = 0;

    // Reads the file into `sound` (mode and stream are set by the caller): rate, channels,
    // frames and whatever the output plays from. A file past `limits` is refused.
    virtual AudioResult LoadSound(const char* path, const AudioFileLimits& limits, AudioSound& sound) = 0;
    virtual void FreeSound(AudioSound& sound) = 0;

    // A slot starts its sound at position 0, not running.
    virtual void Start(int index, const ChannelSlot& slot) = 0;
    // The slot's channel ends; its position is forgotten.
    virtual void Stop(int index) = 0;
    // Volume, mute, frequency, 3D attributes and whether the position moves (`running`:
    // live, not paused by itself or the master group, frequency not 0).
    virtual void Apply(int index, const ChannelSlot& slot, bool running) = 0;
    // Position in frames of the sound, 0 to its length.
    virtual double GetFrames(int index, const ChannelSlot& slot) = 0;
    // `frames` is within the sound.
    virtual void SetFrames(int index, const ChannelSlot& slot, double frames) = 0;

    virtual void ApplyMasterGain(float gain) = 0;
    virtual void ApplyListener(const AudioListener& listener) = 0;
    virtual void Apply3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;

    // One logic step: moves the running slots (`running[i]`) and appends the index of
    // every live slot that passed an end of a sound that does not loop.
    virtual void Advance(float stepSeconds, const std::vector<ChannelSlot>& slots, const std::vector<bool>& running,
                         std::vector<int>& ended) = 0;
};

AudioOutput* CreateNullOutput(int maxChannels);
// Null when OpenAL Soft cannot open the device (or the loopback renderer); `error` then
// says why.
AudioOutput* CreateOpenALOutput(int maxChannels, bool loopback, std::string* error);

// Moves a position by `delta` frames within a sound of `length` frames: a looping sound
// wraps at both ends; otherwise false when the position passed an end.
bool MoveFrames(double& frames, double delta, double length, bool loops);

// What a file holds, without decoding it.
struct SoundFileInfo
{
    int sampleRate = 0;
    int channels = 0;
    u64 frames = 0;
};
// FileRefused for a file past `limits` (see AudioFileLimits); a file whose header does not
// tell its length is counted through.
AudioResult ReadSoundFileInfo(const char* path, const AudioFileLimits& limits, SoundFileInfo& info);
// Decodes the whole file into interleaved 16-bit samples. `mono` mixes every channel down
// to one; files of more than two channels are always mixed down to one. FileRefused for a
// file past `limits`, whatever its header claims, before the samples are kept.
AudioResult DecodeSoundFile(const char* path, bool mono, const AudioFileLimits& limits, SoundFileInfo& info,
                            std::vector<s16>& samples);
// Channels a file of `fileChannels` plays with: 1 when `mono` or above two, else as many.
int PlayedChannelCount(int fileChannels, bool mono);
} // namespace plat
