// The null output: no mixing, only positions. Each Update moves every running channel by
// the step times its frequency, so a test can tell exactly where a sound is.
#include "AudioInternal.h"

#include <cmath>

namespace plat
{
namespace
{
// Keeps one position per channel slot, with the slot index as the index into mFrames, so indices
// must stay below maxChannels. Calls about gain, listener and 3D settings have no effect here.
class NullOutput : public AudioOutput
{
public:
    explicit NullOutput(int maxChannels) : mFrames(static_cast<size_t>(maxChannels), 0.0) {}

    AudioOutputType Type() const override { return AudioOutputType::Null; }
    const char* Name() const override { return "null"; }

    // The mode must be set before the call, since a 3D sound counts as one channel even when its
    // file is stereo. On failure `sound` is left untouched.
    AudioResult LoadSound(const char* path, const AudioFileLimits& limits, AudioSound& sound) override
    {
        SoundFileInfo info;
        const AudioResult result = ReadSoundFileInfo(path, limits, info);
        if (result != AudioResult::Ok)
            return result;
        sound.sampleRate = info.sampleRate;
        sound.channels = PlayedChannelCount(info.channels, (sound.mode & AUDIO_3D) != 0);
        sound.frames = info.frames;
        return AudioResult::Ok;
    }

    // LoadSound stores nothing in outputData, so there is nothing to free.
    void FreeSound(AudioSound&) override {}
    void Start(int index, const ChannelSlot&) override { mFrames[static_cast<size_t>(index)] = 0.0; }
    void Stop(int index) override { mFrames[static_cast<size_t>(index)] = 0.0; }
    void Apply(int, const ChannelSlot&, bool) override {}
    double GetFrames(int index, const ChannelSlot&) override { return mFrames[static_cast<size_t>(index)]; }
    void SetFrames(int index, const ChannelSlot&, double frames) override
    {
        mFrames[static_cast<size_t>(index)] = frames;
    }
    void ApplyMasterGain(float) override {}
    void ApplyListener(const AudioListener&) override {}
    void Apply3DSettings(float, float, float) override {}

    void Advance(float stepSeconds, const std::vector<ChannelSlot>& slots, const std::vector<bool>& running,
                 std::vector<int>& ended) override
    {
        for (size_t i = 0; i < slots.size(); ++i)
        {
            // Tested before slot.sound is used, because an idle slot may have no sound.
            if (!running[i])
                continue;
            const ChannelSlot& slot = slots[i];
            // A step of 0.02 s at frequency 44100 moves the position by 882 frames.
            const double delta = static_cast<double>(stepSeconds) * slot.frequency;
            // A looping sound wraps and is not reported. An ended slot is only listed; its
            // position stays until Stop or Start resets it.
            if (!MoveFrames(mFrames[i], delta, static_cast<double>(slot.sound->frames),
                            (slot.sound->mode & AUDIO_LOOP_NORMAL) != 0))
                ended.push_back(static_cast<int>(i));
        }
    }

private:
    std::vector<double> mFrames;
};
} // namespace

// The caller owns the returned object and has to delete it.
AudioOutput* CreateNullOutput(int maxChannels)
{
    return new NullOutput(maxChannels);
}
} // namespace plat
