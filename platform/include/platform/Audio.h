// The audio layer: one sound system with its sounds, channels and master channel group.
//
// The engine's sound manager owns the one AudioSystem; everything else reaches sounds and
// channels through it. A sound is a decoded audio file with its play mode; a channel is one
// playing instance of a sound. Channels are 32-bit handles (slot index and generation): a
// handle goes stale when its sound ends, is stopped, is released or when its slot is
// reused, and every call on a stale or null handle does nothing and reports
// InvalidHandle. Getters still write a neutral value then (false, 0), so a caller that
// ignores the result reads "not playing".
//
// Output back ends, chosen at Init:
// - OpenAL Soft on the default audio device: positions follow the device's clock;
// - OpenAL Soft's loopback renderer: the same mixing, rendered into memory by the fixed
//   step in Update (a machine without a sound card);
// - null: no mixing at all; positions advance by the fixed step in Update.
// Every back end ends and wraps sounds the same way, and channel state changes only in
// calls made here (a sound that reaches its end is reported ended at the next Update).
//
// Positions are milliseconds of the sound's own timeline; frequencies are Hz. A negative
// frequency plays backwards, 0 holds the position while the channel still counts as
// playing. Sounds always start paused. Main thread only.
#pragma once

#include "platform/Types.h"

namespace plat
{
enum class AudioResult : int
{
    Ok = 0,
    InvalidHandle,  // the channel or sound is null, stale or released
    InvalidParam,   // an argument was out of range or not a finite number
    NotInitialized, // the system has no output (Init failed or was not called)
    AlreadyInitialized,
    FileNotFound,   // the audio file could not be opened
    FileBad,        // the file is not audio this layer can decode
    ChannelAlloc,   // every channel plays a looping sound; none could be taken
    Output,         // the output device or renderer failed
    FileRefused,    // the file is past the AudioFileLimits, or not a regular file
    Count
};

// Our own description of a result, for the log; never null.
const char* AudioResultText(AudioResult result);

// Play-mode bits of a sound. A sound has exactly one loop bit and one dimension bit.
typedef u32 AudioMode;
enum AudioModeBits : u32
{
    AUDIO_LOOP_OFF = 0x1,
    AUDIO_LOOP_NORMAL = 0x2,
    AUDIO_2D = 0x8,
    AUDIO_3D = 0x10
};

// How PlaySound picks its channel.
enum class ChannelIndex
{
    Free, // a free channel; when every channel is busy, the oldest non-looping one
    Reuse // the channel passed in, when it is live; a free one otherwise
};

enum class AudioOutputType
{
    Automatic, // the default device, else the loopback renderer, else null
    Loopback,  // the loopback renderer, else null
    Null
};

// The output that the linked back end asks for: Automatic in the game, Null in the
// scripted fake that unit tests link.
AudioOutputType DefaultAudioOutput();

typedef u32 ChannelHandle; // 0 is never a live channel

struct AudioVector
{
    float x;
    float y;
    float z;
};

// What a sound file may be. The layer reads a file whole into memory and decodes it whole,
// so a file that asks for more is refused before anything is allocated for it: by its
// size, by the channels and sample rate of its header, by the samples (frames times
// channels) its header claims, and while it decodes, by the samples it really holds. A
// bound of 0 is no bound.
struct AudioFileLimits
{
    u64 maxFileBytes = 0;
    u64 maxSamples = 0;
    int maxChannels = 0;
    int minSampleRate = 0;
    int maxSampleRate = 0;
};

class AudioSound;
class AudioOutput;
struct AudioChannelTable;

class AudioSystem
{
public:
    AudioSystem();
    // Stops every channel, releases every sound and closes the output.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the output and prepares `maxChannels` channels (1 to 256). Automatic and
    // Loopback fall back as described above, so only InvalidParam and AlreadyInitialized
    // fail here; GetOutputType tells what runs.
    AudioResult Init(int maxChannels, AudioOutputType output);
    bool IsInitialized() const;
    // What runs after Init's fallbacks (Null before Init).
    AudioOutputType GetOutputType() const;
    // A readable name of the output for the log ("OpenAL Soft device ...", "OpenAL Soft
    // loopback", "null").
    const char* GetOutputName() const;

    // Advances the system by one logic step of `stepSeconds` seconds: the null output and
    // the loopback renderer move positions by that much; every output then ends or wraps
    // channels that reached an end of their sound.
    AudioResult Update(float stepSeconds);

    // Doppler scale, units per metre and roll-off scale of 3D sounds. A 3D sound keeps its
    // full volume up to one metre (distanceFactor units) from the listener and fades
    // with the inverse of the distance beyond, steeper by the roll-off scale.
    AudioResult Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    // Listener 0 only; null vectors leave that attribute as it was.
    AudioResult Set3DListenerAttributes(int listener, const AudioVector* position, const AudioVector* velocity,
                                        const AudioVector* forward, const AudioVector* up);
    AudioResult Get3DListenerAttributes(int listener, AudioVector* position, AudioVector* velocity,
                                        AudioVector* forward, AudioVector* up) const;

    // The bounds of every later CreateSound and CreateStream; none until set.
    void SetFileLimits(const AudioFileLimits& limits);

    // Decodes the file at `path` (a native path) with `mode` (loop and dimension bits;
    // missing bits default to AUDIO_LOOP_OFF and AUDIO_2D). 3D sounds are mixed down to
    // one channel. A stream plays like a sound, forwards and backwards. On failure
    // *sound is null; a file past the limits gives FileRefused.
    AudioResult CreateSound(const char* path, AudioMode mode, AudioSound** sound);
    AudioResult CreateStream(const char* path, AudioMode mode, AudioSound** sound);
    // Stops the sound's channels and frees it. Null does nothing.
    AudioResult ReleaseSound(AudioSound* sound);
    AudioResult GetSoundLength(const AudioSound* sound, u32* milliseconds) const;
    AudioResult GetSoundFrequency(const AudioSound* sound, float* frequency) const;
    AudioResult GetSoundChannels(const AudioSound* sound, int* channels) const;

    // Plays `sound` paused from its start, at its own frequency, volume 1, unmuted.
    // With Reuse, *channel is the channel to reuse on input. On output *channel is the
    // new handle (0 on failure); the reused or taken channel's old handle goes stale.
    // `tookBusyChannel`, when given, tells that every channel was busy and the oldest
    // non-looping one was stopped for this sound.
    AudioResult PlaySound(ChannelIndex index, AudioSound* sound, ChannelHandle* channel,
                          bool* tookBusyChannel = nullptr);

    // Channel calls. A paused channel, or one held at frequency 0, still counts as
    // playing; only its end, Stop, a release or a reuse end it.
    AudioResult Stop(ChannelHandle channel);
    AudioResult IsPlaying(ChannelHandle channel, bool* playing) const;
    AudioResult SetPaused(ChannelHandle channel, bool paused);
    AudioResult GetPaused(ChannelHandle channel, bool* paused) const;
    // Volume 0 to 1; values outside are clamped, a non-finite value is refused.
    AudioResult SetVolume(ChannelHandle channel, float volume);
    AudioResult GetVolume(ChannelHandle channel, float* volume) const;
    AudioResult SetMute(ChannelHandle channel, bool mute);
    AudioResult GetMute(ChannelHandle channel, bool* mute) const;
    // Hz; negative plays backwards, 0 holds. A non-finite value is refused.
    AudioResult SetFrequency(ChannelHandle channel, float frequency);
    AudioResult GetFrequency(ChannelHandle channel, float* frequency) const;
    // Milliseconds from the sound's start; a position at or past its length is refused.
    AudioResult SetPosition(ChannelHandle channel, u32 milliseconds);
    AudioResult GetPosition(ChannelHandle channel, u32* milliseconds) const;
    AudioResult GetMode(ChannelHandle channel, AudioMode* mode) const;
    // Position and velocity (units per second) of a 3D channel; a 2D channel keeps them
    // but is not placed. Null vectors leave that attribute as it was.
    AudioResult Set3DAttributes(ChannelHandle channel, const AudioVector* position, const AudioVector* velocity);
    AudioResult Get3DAttributes(ChannelHandle channel, AudioVector* position, AudioVector* velocity) const;
    // Distances (units) of a 3D channel: up to `minDistance` from the listener it plays at
    // full volume, beyond it fades with the inverse of the distance (by the roll-off scale)
    // and stops fading at `maxDistance`. A new channel takes the system's distance factor as
    // its minimum and has no maximum (0 from the getter). A minimum that is not above 0, a
    // maximum below the minimum or a value that is not finite is refused.
    AudioResult Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance);
    AudioResult Get3DMinMaxDistance(ChannelHandle channel, float* minDistance, float* maxDistance) const;
    // Channels that are live now (playing, paused or held).
    int GetChannelsPlaying() const;

    // The master channel group: volume, mute and pause over every channel, apart from the
    // channels' own. A master pause keeps every channel playing but still; master volume
    // is clamped to 0..1 and refuses a non-finite value.
    AudioResult SetMasterVolume(float volume);
    AudioResult GetMasterVolume(float* volume) const;
    AudioResult SetMasterMute(bool mute);
    AudioResult GetMasterMute(bool* mute) const;
    AudioResult SetMasterPaused(bool paused);
    AudioResult GetMasterPaused(bool* paused) const;
    // Stops every channel.
    AudioResult StopAll();

private:
    AudioChannelTable* mTable;
};
} // namespace plat
