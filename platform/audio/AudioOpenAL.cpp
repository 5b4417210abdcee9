// The OpenAL Soft output: one source per channel, the listener as the 3D listener and the
// listener gain as the master gain.
//
// Each sound keeps two buffers, its samples forwards and backwards; a channel that
// changes direction is moved to the other buffer at the mirrored offset, since OpenAL
// plays no negative pitch. Frequency 0 pauses the source while the channel still counts
// as playing. A source that stops by itself has reached an end; the next Update reports
// it, and until then it is never restarted.
//
// On the loopback renderer nothing plays in the background: Update renders exactly one
// step of output into memory, so positions move by the step as on the null output.
//
// One OpenAL output at a time: its context is made current on every call.
#include "AudioInternal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace plat
{
namespace
{
// Output frames per second of the loopback renderer; RenderStep turns a step into frames at this
// rate, whatever the sample rates of the sounds.
const int kLoopbackRate = 44100;
// Metres per second; a distance factor scales it into world units.
const float kSpeedOfSound = 343.3f;

// The OpenAL side of one sound, allocated by LoadSound, kept in AudioSound::outputData and deleted
// by FreeSound. Both buffers hold the same number of frames.
struct SoundBuffers
{
    // 0 names no buffer, and OpenAL ignores a delete of it, so a half-filled pair can still go
    // through FreeSound.
    ALuint forward = 0;
    ALuint backward = 0;
};

// The source behind one channel index and what OpenAL can't tell about it. Positions outside this
// struct count forwards, whichever buffer is attached.
struct Voice
{
    // 0 until Open has generated it; the destructor skips such voices, as when Open stopped
    // halfway.
    ALuint source = 0;
    bool reversed = false;
    // The position while the source is in its initial state (before its first play or
    // after a change of direction), where OpenAL reports none.
    double heldFrames = 0.0;
};

class OpenALOutput : public AudioOutput
{
public:
    ~OpenALOutput() override
    {
        // Also cleans up after an Open that failed at some point, so each handle is tested.
        // Sources go before their context and the context before the device, since OpenAL won't
        // close a device that still has a context.
        if (mContext)
        {
            MakeCurrent();
            for (Voice& voice : mVoices)
                if (voice.source)
                {
                    alSourceStop(voice.source);
                    alSourcei(voice.source, AL_BUFFER, 0);
                    alDeleteSources(1, &voice.source);
                }
            // A context must not be current while it is destroyed.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(mContext);
        }
        if (mDevice)
            alcCloseDevice(mDevice);
    }

    bool Open(int maxChannels, bool loopback, std::string* error)
    {
        // Failures return at once and leave what was opened so far to the destructor;
        // CreateOpenALOutput deletes the object then.
        mLoopback = loopback;
        if (loopback)
        {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
                return Fail(error, "OpenAL Soft has no loopback renderer");
            // The loopback functions belong to an extension, so their addresses are asked for at
            // run time. A null device is used because none is open yet.
            LPALCLOOPBACKOPENDEVICESOFT openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            mRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openLoopback || !formatSupported || !mRender)
                return Fail(error, "OpenAL Soft's loopback functions are missing");
            mDevice = openLoopback(nullptr);
            if (!mDevice)
                return Fail(error, "the loopback device did not open");
            // Asked before the context is made, because the attributes below demand exactly this
            // format and RenderStep's buffer is laid out for it: two s16 per frame.
            if (!formatSupported(mDevice, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
                return Fail(error, "the loopback device renders no 16-bit stereo");
            // Pairs of key and value, closed by a single 0.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT,          ALC_FREQUENCY,   kLoopbackRate,
                                         0};
            mContext = alcCreateContext(mDevice, attributes);
            mName = "OpenAL Soft loopback";
        }
        else
        {
            mDevice = alcOpenDevice(nullptr);
            if (!mDevice)
                return Fail(error, "no audio device opened");
            mContext = alcCreateContext(mDevice, nullptr);
            const ALCchar* specifier = alcGetString(mDevice, ALC_DEVICE_SPECIFIER);
            mName = std::string("OpenAL Soft device ") + (specifier ? specifier : "");
        }
        if (!mContext)
            return Fail(error, "no OpenAL context could be created");
        MakeCurrent();
        // Clears an older error, so that the check in the loop sees only failures of alGenSources.
        alGetError();
        mVoices.resize(static_cast<size_t>(maxChannels));
        for (Voice& voice : mVoices)
        {
            // Sources are generated one at a time, so when the device runs out, the earlier voices
            // hold real names and the rest hold 0.
            alGenSources(1, &voice.source);
            if (alGetError() != AL_NO_ERROR)
            {
                voice.source = 0;
                return Fail(error, "the device offers fewer sources than channels");
            }
        }
        // Gain falls with distance between the reference and maximum distance set per source in
        // Apply. With reference 1 and rolloff 1, a source 4 units away plays at 1/4; beyond the
        // maximum it gets no quieter.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }

    AudioOutputType Type() const override
    {
        return mLoopback ? AudioOutputType::Loopback : AudioOutputType::Automatic;
    }
    const char* Name() const override { return mName.c_str(); }

    AudioResult LoadSound(const char* path, const AudioFileLimits& limits, AudioSound& sound) override
    {
        SoundFileInfo info;
        std::vector<s16> samples;
        const AudioResult result = DecodeSoundFile(path, (sound.mode & AUDIO_3D) != 0, limits, info, samples);
        if (result != AudioResult::Ok)
            return result;
        MakeCurrent();
        // OpenAL keeps the first error until it is read. Clearing it here lets one check after the
        // uploads cover all the buffer calls.
        alGetError();
        SoundBuffers* buffers = new SoundBuffers();
        alGenBuffers(1, &buffers->forward);
        alGenBuffers(1, &buffers->backward);
        // Anything but one channel is uploaded as stereo, so the decoder has to deliver one or two
        // channels.
        const ALenum format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        const ALsizei bytes = static_cast<ALsizei>(samples.size() * sizeof(s16));
        alBufferData(buffers->forward, format, samples.data(), bytes, info.sampleRate);
        // Reverses in place. The forward upload must come first; alBufferData has copied the
        // samples by the time it returns.
        ReverseFrames(samples, info.channels);
        alBufferData(buffers->backward, format, samples.data(), bytes, info.sampleRate);
        // Set before the error check, because FreeSound finds the buffers through it.
        sound.outputData = buffers;
        if (alGetError() != AL_NO_ERROR)
        {
            FreeSound(sound);
            return AudioResult::Output;
        }
        sound.sampleRate = info.sampleRate;
        sound.channels = info.channels;
        sound.frames = info.frames;
        return AudioResult::Ok;
    }

    // No source may still hold these buffers, as OpenAL refuses to delete an attached one. The
    // channels playing the sound are therefore stopped first, and Stop detaches them.
    void FreeSound(AudioSound& sound) override
    {
        SoundBuffers* buffers = static_cast<SoundBuffers*>(sound.outputData);
        if (!buffers)
            return;
        MakeCurrent();
        alDeleteBuffers(1, &buffers->forward);
        alDeleteBuffers(1, &buffers->backward);
        delete buffers;
        sound.outputData = nullptr;
    }

    void Start(int index, const ChannelSlot& slot) override
    {
        MakeCurrent();
        Voice& voice = mVoices[static_cast<size_t>(index)];
        // Rewinding puts the source in its initial state, where its buffer may be changed and
        // where Apply takes the start position from heldFrames.
        alSourceRewind(voice.source);
        // A channel starts on the forward buffer; if its frequency is negative, the Apply that
        // follows turns it.
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(Buffers(slot).forward));
        alSourcei(voice.source, AL_LOOPING, (slot.sound->mode & AUDIO_LOOP_NORMAL) ? AL_TRUE : AL_FALSE);
        voice.reversed = false;
        voice.heldFrames = 0.0;
    }

    void Stop(int index) override
    {
        MakeCurrent();
        Voice& voice = mVoices[static_cast<size_t>(index)];
        alSourceStop(voice.source);
        // Detaches the buffer so that the sound can be freed afterwards.
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.reversed = false;
        voice.heldFrames = 0.0;
    }

    // Sends the whole slot to the source, then turns, plays or pauses it as needed. Calling it
    // again with the same slot changes nothing audible.
    void Apply(int index, const ChannelSlot& slot, bool running) override
    {
        MakeCurrent();
        Voice& voice = mVoices[static_cast<size_t>(index)];
        const ALuint source = voice.source;
        alSourcef(source, AL_GAIN, slot.mute ? 0.0f : slot.volume);
        // Pitch is relative to the sound's own rate: 22050 on a 44100 Hz sound gives 0.5, and
        // -44100 gives 1.0 on the backward buffer. At 0 the last pitch stays, and the pause comes
        // from `running` being false.
        if (slot.frequency != 0.0f)
            alSourcef(source, AL_PITCH, std::fabs(slot.frequency) / static_cast<float>(slot.sound->sampleRate));
        if (slot.sound->mode & AUDIO_3D)
        {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            // A distance of 0 means not set. The reference then is one metre in world units, and
            // the maximum has no practical limit.
            alSourcef(source, AL_REFERENCE_DISTANCE, slot.minDistance > 0.0f ? slot.minDistance : mDistanceFactor);
            alSourcef(source, AL_MAX_DISTANCE, slot.maxDistance > 0.0f ? slot.maxDistance : FLT_MAX);
            alSourcef(source, AL_ROLLOFF_FACTOR, mRolloff);
            alSource3f(source, AL_POSITION, slot.position.x, slot.position.y, slot.position.z);
            alSource3f(source, AL_VELOCITY, slot.velocity.x, slot.velocity.y, slot.velocity.z);
        }
        else
        {
            // Pins a 2D sound to the listener without distance loss, wherever the listener moves.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        }
        // Frequency 0 has no direction, so going from -44100 to 0 and back to -44100 never changes
        // buffers.
        if ((slot.frequency < 0.0f) != voice.reversed && slot.frequency != 0.0f)
            Turn(voice, slot);

        // Read after Turn, which may just have put the source back in its initial state.
        const ALint state = State(source);
        if (running)
        {
            if (state == AL_INITIAL)
            {
                // An offset set in the initial state takes effect at the play. A paused source
                // keeps its own offset and is simply resumed.
                alSourcef(source, AL_SAMPLE_OFFSET, static_cast<ALfloat>(ToOffset(voice, slot, voice.heldFrames)));
                alSourcePlay(source);
            }
            else if (state == AL_PAUSED)
                alSourcePlay(source);
        }
        else if (state == AL_PLAYING)
            alSourcePause(source);
    }

    // Gives the position counted forwards. With 1000 frames, offset 250 in the backward buffer is
    // position 750.
    double GetFrames(int index, const ChannelSlot& slot) override
    {
        MakeCurrent();
        Voice& voice = mVoices[static_cast<size_t>(index)];
        const double length = static_cast<double>(slot.sound->frames);
        switch (State(voice.source))
        {
        case AL_PLAYING:
        case AL_PAUSED:
        {
            ALfloat offset = 0.0f;
            alGetSourcef(voice.source, AL_SAMPLE_OFFSET, &offset);
            return voice.reversed ? length - offset : offset;
        }
        // The end reached depends on the direction: the start of the sound when reversed, its
        // length otherwise.
        case AL_STOPPED:
            return voice.reversed ? 0.0 : length;
        default:
            return voice.heldFrames;
        }
    }

    void SetFrames(int index, const ChannelSlot& slot, double frames) override
    {
        MakeCurrent();
        Voice& voice = mVoices[static_cast<size_t>(index)];
        const ALint state = State(voice.source);
        // An ended source falls through both tests and stays ended for the next Update.
        if (state == AL_PLAYING || state == AL_PAUSED)
            alSourcef(voice.source, AL_SAMPLE_OFFSET, static_cast<ALfloat>(ToOffset(voice, slot, frames)));
        else if (state == AL_INITIAL)
            voice.heldFrames = frames;
    }

    void ApplyMasterGain(float gain) override
    {
        MakeCurrent();
        alListenerf(AL_GAIN, gain);
    }

    void ApplyListener(const AudioListener& l) override
    {
        MakeCurrent();
        alListener3f(AL_POSITION, l.position.x, l.position.y, l.position.z);
        alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, l.velocity.z);
        const ALfloat orientation[] = {l.forward.x, l.forward.y, l.forward.z, l.up.x, l.up.y, l.up.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void Apply3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override
    {
        MakeCurrent();
        alDopplerFactor(dopplerScale);
        // With 100 units to the metre, sound travels 34330 units per second.
        alSpeedOfSound(kSpeedOfSound * distanceFactor);
        mDistanceFactor = distanceFactor;
        // OpenAL has no global rolloff, so Apply writes this value to each 3D source.
        mRolloff = rolloffScale;
    }

    void Advance(float stepSeconds, const std::vector<ChannelSlot>& slots, const std::vector<bool>&,
                 std::vector<int>& ended) override
    {
        MakeCurrent();
        // Rendering comes before the states are read, so a sound that ends within this step is
        // reported by the same call. On a real device the step is not used, as playback runs by
        // itself.
        if (mLoopback)
            RenderStep(stepSeconds);
        // Slots that are not live are skipped, because their sources may be stopped too. The slots
        // are only reported here; the caller frees them.
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].live && State(mVoices[i].source) == AL_STOPPED)
                ended.push_back(static_cast<int>(i));
    }

private:
    bool Fail(std::string* error, const char* reason)
    {
        if (error)
            *error = reason;
        return false;
    }

    void MakeCurrent()
    {
        if (mContext && alcGetCurrentContext() != mContext)
            alcMakeContextCurrent(mContext);
    }

    static const SoundBuffers& Buffers(const ChannelSlot& slot)
    {
        return *static_cast<const SoundBuffers*>(slot.sound->outputData);
    }

    static ALint State(ALuint source)
    {
        // Stays initial if the query fails, since OpenAL then leaves the variable alone.
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    static void ReverseFrames(std::vector<s16>& samples, int channels)
    {
        // Swaps whole frames, so the channels keep their order: L0 R0 L1 R1 becomes L1 R1 L0 R0.
        const size_t frames = samples.size() / static_cast<size_t>(channels);
        for (size_t a = 0, b = frames - 1; a < b; ++a, --b)
            for (int c = 0; c < channels; ++c)
                std::swap(samples[a * channels + c], samples[b * channels + c]);
    }

    // The source offset of a forward position: the backward buffer's offset r stands for
    // the forward position length - r.
    static double ToOffset(const Voice& voice, const ChannelSlot& slot, double frames)
    {
        const double length = static_cast<double>(slot.sound->frames);
        const double offset = voice.reversed ? length - frames : frames;
        // OpenAL rejects an offset at or past the end. Position 0 of 1000 frames, reversed, would
        // be offset 1000 and is held at 999, the last frame of the backward buffer.
        return std::min(std::max(offset, 0.0), length - 1.0);
    }

    // Moves the channel to the buffer of the other direction at the same position; the
    // source is left in its initial state, to be played by the caller when it runs.
    void Turn(Voice& voice, const ChannelSlot& slot)
    {
        if (State(voice.source) == AL_STOPPED)
            return; // ended; Update reports it
        // The position must be read before the rewind discards it and before `reversed` flips. The
        // index comes from pointer arithmetic, so `voice` must be an element of mVoices.
        const double frames = GetFrames(static_cast<int>(&voice - mVoices.data()), slot);
        // A playing or paused source doesn't accept another buffer.
        alSourceRewind(voice.source);
        voice.reversed = !voice.reversed;
        const SoundBuffers& buffers = Buffers(slot);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.reversed ? buffers.backward : buffers.forward));
        voice.heldFrames = frames;
    }

    void RenderStep(float stepSeconds)
    {
        // The fraction of a frame is carried to the next step, so rounding never adds up. A step
        // of 1/64 s is 689.0625 frames: 689 are rendered, and the sixteenth step renders 690.
        mFrameCarry += static_cast<double>(stepSeconds) * kLoopbackRate;
        const double whole = std::floor(mFrameCarry);
        mFrameCarry -= whole;
        ALCsizei frames = static_cast<ALCsizei>(whole);
        const ALCsizei chunk = 4096;
        // Two samples per stereo frame. 10000 frames are rendered as 4096, 4096 and 1808, each
        // chunk overwriting the one before.
        mRenderBuffer.resize(static_cast<size_t>(chunk) * 2);
        while (frames > 0)
        {
            const ALCsizei now = std::min(frames, chunk);
            mRender(mDevice, mRenderBuffer.data(), now);
            frames -= now;
        }
    }

    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    bool mLoopback = false;
    std::string mName;
    LPALCRENDERSAMPLESSOFT mRender = nullptr;
    // Between steps this is at least 0 and below 1.
    double mFrameCarry = 0.0;
    std::vector<s16> mRenderBuffer;
    // Indexed like the channel slots and never resized after Open, so references into it hold.
    std::vector<Voice> mVoices;
    float mDistanceFactor = 1.0f;
    float mRolloff = 1.0f;
};
} // namespace

// The caller owns the output returned. On failure it gets null, with the reason in `error` if that
// is given.
AudioOutput* CreateOpenALOutput(int maxChannels, bool loopback, std::string* error)
{
    OpenALOutput* output = new OpenALOutput();
    if (!output->Open(maxChannels, loopback, error))
    {
        delete output;
        return nullptr;
    }
    return output;
}
} // namespace plat
