// The audio layer's channels on the null output, and the same channel table once more on
// OpenAL Soft's loopback renderer: handles that go stale, reuse, the ends and wraps of
// sounds in both directions, holding and pausing, the master group, busy channels.
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include "platform/Audio.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace
{
using plat::AudioResult;
using plat::AudioSound;
using plat::AudioSystem;
using plat::ChannelHandle;
using plat::ChannelIndex;

// Steps of 1/8 s are exact in binary, so positions on the null output are exact too.
const float kStep = 0.125f;

// One second of sound at 22050 Hz: 22050 frames, 1000 ms.
const int kRate = 22050;

// Writes a tone into the scratch folder and returns its path, by default one second in mono. A
// failed write is recorded but the path is still returned, so the load that follows reports it
// too. A name used twice overwrites the earlier file.
std::string Wav(const char* name, int channels = 1, int frames = kRate)
{
    const std::string path = test::ScratchFolder() + "/" + name;
    EXPECT_TRUE(soundtest::WriteToneWav(path, kRate, channels, frames)) << path;
    return path;
}

// An audio system with short helpers, made as a local object instead of a googletest fixture, so
// that a test picks the output and the number of channels itself and can hold two systems at once.
// The helpers use EXPECT because a fatal assertion cannot stand in a constructor or in a function
// that returns a value.
class AudioFixture
{
public:
    explicit AudioFixture(plat::AudioOutputType output, int channels = 8)
    {
        EXPECT_EQ(AudioResult::Ok, audio.Init(channels, output));
    }

    // Returns null when the sound could not be created and the call left the pointer alone; the
    // failure is recorded here, so callers pass the result straight on.
    AudioSound* Load(const std::string& path, plat::AudioMode mode)
    {
        AudioSound* sound = nullptr;
        EXPECT_EQ(AudioResult::Ok, audio.CreateSound(path.c_str(), mode, &sound)) << path;
        return sound;
    }

    // The channel comes back paused. A test has to call SetPaused(channel, false) before Steps can
    // move it.
    ChannelHandle Play(AudioSound* sound)
    {
        ChannelHandle channel = 0;
        EXPECT_EQ(AudioResult::Ok, audio.PlaySound(ChannelIndex::Free, sound, &channel));
        return channel;
    }

    // The tests let time pass through these updates and not by waiting: each step is 125 ms, so 4
    // steps are half a second and 8 run through a one-second sound at normal speed.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            audio.Update(kStep);
    }

    // Starts from true, so a false answer was written by IsPlaying. It does so for a stale handle
    // too, which lets tests ask about ended channels without checking the result code.
    bool Playing(ChannelHandle channel)
    {
        bool playing = true;
        audio.IsPlaying(channel, &playing);
        return playing;
    }

    // A stale handle also reads 0, so a position of 0 alone does not tell a channel at its start
    // from one that has ended.
    u32 Position(ChannelHandle channel)
    {
        u32 ms = 0;
        audio.GetPosition(channel, &ms);
        return ms;
    }

    AudioSystem audio;
};

// Every call on the handle does nothing and reports it; getters read "not playing".
void ExpectStale(AudioSystem& audio, ChannelHandle channel)
{
    // The values start as anything but zero or false, so that the checks below prove the getters
    // overwrite them even when they refuse the handle.
    bool flag = true;
    float value = 1.0f;
    u32 ms = 1;
    plat::AudioMode mode = 1;
    const plat::AudioVector v = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(AudioResult::InvalidHandle, audio.IsPlaying(channel, &flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(AudioResult::InvalidHandle, audio.GetPaused(channel, &flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(AudioResult::InvalidHandle, audio.GetFrequency(channel, &value));
    EXPECT_EQ(0.0f, value);
    EXPECT_EQ(AudioResult::InvalidHandle, audio.GetPosition(channel, &ms));
    EXPECT_EQ(0u, ms);
    EXPECT_EQ(AudioResult::InvalidHandle, audio.GetMode(channel, &mode));
    EXPECT_EQ(0u, mode);
    EXPECT_EQ(AudioResult::InvalidHandle, audio.SetPaused(channel, false));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.SetVolume(channel, 0.5f));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.SetMute(channel, true));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.SetFrequency(channel, 5.0f));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.SetPosition(channel, 10));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.Set3DAttributes(channel, &v, &v));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.Set3DMinMaxDistance(channel, 1.0f, 2.0f));
    EXPECT_EQ(AudioResult::InvalidHandle, audio.Get3DMinMaxDistance(channel, &value, &value));
    EXPECT_EQ(0.0f, value);
    EXPECT_EQ(AudioResult::InvalidHandle, audio.Stop(channel));
}

// A new channel waits, paused, at the start of its sound, which leaves room to set its position,
// frequency and volume before it moves. Half a second of steps must leave it at 0 ms while it
// still counts as playing.
TEST(AudioSystemTest, SoundsStartPausedFromTheirStartAtTheirOwnFrequency)
{
    AudioFixture f(plat::AudioOutputType::Null);
    const ChannelHandle channel = f.Play(f.Load(Wav("start.wav"), plat::AUDIO_LOOP_OFF | plat::AUDIO_2D));
    ASSERT_NE(0u, channel);
    bool paused = false;
    float frequency = 0.0f;
    float volume = 0.0f;
    EXPECT_EQ(AudioResult::Ok, f.audio.GetPaused(channel, &paused));
    EXPECT_TRUE(paused);
    f.audio.GetFrequency(channel, &frequency);
    EXPECT_EQ(static_cast<float>(kRate), frequency);
    f.audio.GetVolume(channel, &volume);
    EXPECT_EQ(1.0f, volume);
    f.Steps(4);
    EXPECT_TRUE(f.Playing(channel)) << "a paused channel is playing";
    EXPECT_EQ(0u, f.Position(channel)) << "a paused channel does not move";
}

// With a single slot, each sound here passes through the same place, so an old handle and the live
// one can differ only in what a handle carries besides its slot. The test makes a handle stale in
// four ways, then tries each against a live channel.
TEST(AudioSystemTest, EndedStoppedReleasedAndReusedChannelsGoStale)
{
    AudioFixture f(plat::AudioOutputType::Null, 1);
    AudioSound* sound = f.Load(Wav("stale.wav"), plat::AUDIO_LOOP_OFF);
    AudioSound* other = f.Load(Wav("other.wav"), plat::AUDIO_LOOP_OFF);

    const ChannelHandle stopped = f.Play(sound);
    f.audio.Stop(stopped);
    const ChannelHandle ended = f.Play(sound);
    f.audio.SetPaused(ended, false);
    f.Steps(9); // past the end of one second
    ChannelHandle reused = f.Play(sound);
    // PlaySound reads the handle to reuse from this variable and writes the new one over it, so
    // `reused` keeps the old value for the table below.
    ChannelHandle reusing = reused;
    ASSERT_EQ(AudioResult::Ok, f.audio.PlaySound(ChannelIndex::Reuse, other, &reusing));
    ChannelHandle released = reusing;
    // Releasing a sound ends the channel that plays it. `other` is the one released because
    // `sound` is needed once more for the live channel.
    ASSERT_EQ(AudioResult::Ok, f.audio.ReleaseSound(other));

    // The one slot now holds a live channel; no old handle may reach it.
    const ChannelHandle live = f.Play(sound);
    f.audio.SetVolume(live, 0.25f);
    const struct
    {
        const char* what;
        ChannelHandle handle;
    } cases[] = {{"null", 0},        {"stopped", stopped},   {"ended", ended},
                 {"reused", reused}, {"released", released}, {"never made", 0xFFFFFF07u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectStale(f.audio, c.handle);
    }
    // ExpectStale tried to set the volume to 0.5, to mute and to stop. Had one of those calls
    // reached the slot through an old handle, the volume would no longer be 0.25 or the channel
    // would have ended.
    float volume = 0.0f;
    EXPECT_EQ(AudioResult::Ok, f.audio.GetVolume(live, &volume));
    EXPECT_EQ(0.25f, volume);
    EXPECT_TRUE(f.Playing(live));
    EXPECT_EQ(AudioResult::InvalidHandle, f.audio.ReleaseSound(other)) << "released twice";
}

// Reuse with a live handle replaces that channel, leaving one; with a null or stale handle it
// starts a second channel beside the first and leaves the first alone.
TEST(AudioSystemTest, ReuseTakesTheGivenChannelOnlyWhileItIsLive)
{
    AudioFixture f(plat::AudioOutputType::Null);
    AudioSound* sound = f.Load(Wav("reuse.wav"), plat::AUDIO_LOOP_OFF);
    const ChannelHandle stale = f.Play(sound);
    f.audio.Stop(stale);
    const struct
    {
        const char* what;
        bool live;
        int channelsAfter;
    } cases[] = {{"live", true, 1}, {"null", false, 2}, {"stale", false, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the channels of the case before, so that the counts below start from nothing.
        // `stale` was stopped before the loop and stays stale.
        f.audio.StopAll();
        const ChannelHandle first = f.Play(sound);
        ChannelHandle channel = c.live ? first : (std::string(c.what) == "stale" ? stale : 0);
        ASSERT_EQ(AudioResult::Ok, f.audio.PlaySound(ChannelIndex::Reuse, sound, &channel));
        EXPECT_NE(0u, channel);
        // The handle changes even when a live channel is taken over, which is what makes the old
        // one go stale.
        EXPECT_NE(first, channel);
        // None of these channels was ever unpaused, so the count includes paused ones.
        EXPECT_EQ(c.channelsAfter, f.audio.GetChannelsPlaying());
        EXPECT_EQ(!c.live, f.Playing(first)) << "only a reused channel's old handle goes stale";
        EXPECT_TRUE(f.Playing(channel));
    }
}

// The channel table on one output: the null output exactly, the loopback renderer within
// a few milliseconds of mixing granularity.
class AudioChannelTest : public ::testing::TestWithParam<plat::AudioOutputType>
{
};

// Each case sets a start, a speed and a number of steps; the position expected is startMs + steps
// * 125 * speed. A sound played once ends when that leaves its 1000 ms on either side, and a
// looping one wraps by 1000.
TEST_P(AudioChannelTest, ChannelsEndAtBothEndsWrapWhenLoopingAndHoldAtFrequencyZero)
{
    AudioFixture f(GetParam());
    // Init reports Ok even when it settled for another output than the one asked for, so the test
    // has to ask which one it got.
    if (f.audio.GetOutputType() != GetParam())
        GTEST_SKIP() << "OpenAL Soft offers no loopback renderer here";
    const u32 tolerance = GetParam() == plat::AudioOutputType::Null ? 0 : 15;
    AudioSound* once = f.Load(Wav("once.wav"), plat::AUDIO_LOOP_OFF);
    AudioSound* loop = f.Load(Wav("loop.wav"), plat::AUDIO_LOOP_NORMAL);

    // Looping backwards from 100 ms for 2 steps gives 100 - 250 = -150, which wraps to 850. At
    // three times the speed, 900 - 3 * 500 = -600 wraps to 400. Forwards, 12 steps are 1500 ms and
    // wrap to 500.
    const struct
    {
        const char* what;
        bool loops;
        u32 startMs;
        float speed; // times the sound's own frequency
        int steps;   // of 125 ms
        bool playing;
        // Compared only while the channel plays; the 0 in the rows that end is not checked.
        u32 positionMs;
    } cases[] = {
        {"forwards, before the end", false, 0, 1.0f, 7, true, 875},
        {"forwards, past the end", false, 0, 1.0f, 9, false, 0},
        {"backwards, before the start", false, 500, -1.0f, 3, true, 125},
        {"backwards, past the start", false, 500, -1.0f, 5, false, 0},
        {"twice as fast", false, 0, 2.0f, 3, true, 750},
        {"held at frequency 0", false, 300, 0.0f, 20, true, 300},
        {"looping forwards wraps", true, 0, 1.0f, 12, true, 500},
        {"looping backwards wraps", true, 100, -1.0f, 2, true, 850},
        {"looping three times as fast backwards", true, 900, -3.0f, 4, true, 400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ChannelHandle channel = f.Play(c.loops ? loop : once);
        ASSERT_EQ(AudioResult::Ok, f.audio.SetPosition(channel, c.startMs));
        // The sign gives the direction and 0 holds the channel in place without ending it.
        // Position and frequency are set while the channel is still paused, so the first step
        // already counts in full.
        f.audio.SetFrequency(channel, c.speed * kRate);
        f.audio.SetPaused(channel, false);
        f.Steps(c.steps);
        EXPECT_EQ(c.playing, f.Playing(channel));
        if (c.playing)
        {
            EXPECT_NEAR(c.positionMs, f.Position(channel), tolerance);
        }
        // Frees the slot for the next case. In the rows where the sound has ended the handle is
        // stale already, and the refusal is ignored.
        f.audio.Stop(channel);
    }
}

// Two steps bring the channel to 250 ms, three under the master pause add nothing, one more after
// it gives 375, and two under the channel's own pause leave it there.
TEST_P(AudioChannelTest, PausesHoldTheChannelAndTheMasterGroupApartFromEachOther)
{
    AudioFixture f(GetParam());
    if (f.audio.GetOutputType() != GetParam())
        GTEST_SKIP() << "OpenAL Soft offers no loopback renderer here";
    const u32 tolerance = GetParam() == plat::AudioOutputType::Null ? 0 : 15;
    const ChannelHandle channel = f.Play(f.Load(Wav("pause.wav"), plat::AUDIO_LOOP_OFF));
    f.audio.SetPaused(channel, false);
    f.Steps(2);
    f.audio.SetMasterPaused(true);
    f.Steps(3);
    EXPECT_TRUE(f.Playing(channel));
    EXPECT_NEAR(250u, f.Position(channel), tolerance) << "the master pause holds every channel";
    bool paused = true;
    f.audio.GetPaused(channel, &paused);
    EXPECT_FALSE(paused) << "the master pause leaves the channel's own flag alone";
    f.audio.SetMasterPaused(false);
    f.Steps(1);
    EXPECT_NEAR(375u, f.Position(channel), tolerance);
    f.audio.SetPaused(channel, true);
    f.Steps(2);
    EXPECT_NEAR(375u, f.Position(channel), tolerance);
}

// Runs each AudioChannelTest once per output. The last argument names the runs; googletest allows
// only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioChannelTest,
                         ::testing::Values(plat::AudioOutputType::Null, plat::AudioOutputType::Loopback),
                         [](const ::testing::TestParamInfo<plat::AudioOutputType>& info)
                         { return info.param == plat::AudioOutputType::Null ? "Null" : "Loopback"; });

// Valid positions run from 0 to the length less one: in a sound of 1000 ms, 999 is taken and 1000
// refused. A refused call leaves the position where it was.
TEST(AudioSystemTest, PositionsArePlacedWithinTheSound)
{
    AudioFixture f(plat::AudioOutputType::Null);
    const ChannelHandle channel = f.Play(f.Load(Wav("place.wav"), plat::AUDIO_LOOP_OFF));
    EXPECT_EQ(AudioResult::Ok, f.audio.SetPosition(channel, 999));
    EXPECT_EQ(999u, f.Position(channel));
    EXPECT_EQ(AudioResult::InvalidParam, f.audio.SetPosition(channel, 1000)) << "the length is past the end";
    EXPECT_EQ(999u, f.Position(channel));
}

// Finite volumes are clamped to 0..1 while NaN and infinity are refused, so infinity does not
// become 1. The master volume and a channel's volume follow the same rule.
TEST(AudioSystemTest, VolumesAreClampedAndNonFiniteValuesRefused)
{
    AudioFixture f(plat::AudioOutputType::Null);
    const ChannelHandle channel = f.Play(f.Load(Wav("volume.wav"), plat::AUDIO_LOOP_OFF));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The order of the rows matters: 0.5 is set just before the two refused values, so reading 0.5
    // after them shows that a refusal keeps the last good volume.
    const struct
    {
        float set;
        AudioResult result;
        float read;
    } cases[] = {{0.25f, AudioResult::Ok, 0.25f}, {-0.5f, AudioResult::Ok, 0.0f}, {1.5f, AudioResult::Ok, 1.0f},
                 {0.5f, AudioResult::Ok, 0.5f},   {nan, AudioResult::InvalidParam, 0.5f},
                 {inf, AudioResult::InvalidParam, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        float master = -1.0f;
        float volume = -1.0f;
        EXPECT_EQ(c.result, f.audio.SetMasterVolume(c.set));
        EXPECT_EQ(c.result, f.audio.SetVolume(channel, c.set));
        f.audio.GetMasterVolume(&master);
        f.audio.GetVolume(channel, &volume);
        EXPECT_EQ(c.read, master);
        EXPECT_EQ(c.read, volume);
    }
    EXPECT_EQ(AudioResult::InvalidParam, f.audio.SetFrequency(channel, nan));
}

// A pair is accepted when both distances are finite, the minimum is above 0 and the maximum is not
// below it. There is no skip for a missing loopback renderer, since the same results are expected
// on whichever output Init chose; the trace names it.
TEST(AudioSystemTest, DistancesOfAChannelAreKeptUntilItIsReusedAndBadOnesRefused)
{
    for (plat::AudioOutputType output : {plat::AudioOutputType::Null, plat::AudioOutputType::Loopback})
    {
        AudioFixture f(output, 1);
        SCOPED_TRACE(f.audio.GetOutputName());
        AudioSound* loop = f.Load(Wav("distance.wav"), plat::AUDIO_LOOP_NORMAL | plat::AUDIO_3D);
        ChannelHandle channel = f.Play(loop);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // The refused rows all read back 2 and 2, the last pair accepted before them. The final
        // row sets another valid pair, so the channel plays on and is reused with distances of its
        // own.
        const struct
        {
            float min;
            float max;
            AudioResult result;
            float readMin;
            float readMax;
        } cases[] = {
            {0.5f, 10000.0f, AudioResult::Ok, 0.5f, 10000.0f},
            {2.0f, 2.0f, AudioResult::Ok, 2.0f, 2.0f},
            {3.0f, 1.0f, AudioResult::InvalidParam, 2.0f, 2.0f},
            {0.0f, 5.0f, AudioResult::InvalidParam, 2.0f, 2.0f},
            {-1.0f, 5.0f, AudioResult::InvalidParam, 2.0f, 2.0f},
            {nan, 5.0f, AudioResult::InvalidParam, 2.0f, 2.0f},
            {1.0f, inf, AudioResult::InvalidParam, 2.0f, 2.0f},
            {0.5f, 10000.0f, AudioResult::Ok, 0.5f, 10000.0f},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.min << " to " << c.max);
            float min = -1.0f;
            float max = -1.0f;
            EXPECT_EQ(c.result, f.audio.Set3DMinMaxDistance(channel, c.min, c.max));
            EXPECT_EQ(AudioResult::Ok, f.audio.Get3DMinMaxDistance(channel, &min, &max));
            EXPECT_EQ(c.readMin, min);
            EXPECT_EQ(c.readMax, max);
        }
        f.audio.SetPaused(channel, false);
        f.Steps(3);
        EXPECT_TRUE(f.Playing(channel)) << "the loop plays on with its distances";

        // The one channel taken again starts with the system's distances.
        ChannelHandle again = channel;
        EXPECT_EQ(AudioResult::Ok, f.audio.PlaySound(ChannelIndex::Reuse, loop, &again));
        float min = -1.0f;
        float max = -1.0f;
        EXPECT_EQ(AudioResult::Ok, f.audio.Get3DMinMaxDistance(again, &min, &max));
        // Zero cannot be a distance set on the channel, as a minimum of 0 is refused above, so
        // reading 0 and 0 means it has none of its own.
        EXPECT_EQ(0.0f, min);
        EXPECT_EQ(0.0f, max);
    }
}

// When each slot is taken, a new sound pushes out the oldest channel that does not loop. The
// looping channel was started first and still survives, so age alone does not decide. These
// channels are all paused, which does not make them free.
TEST(AudioSystemTest, BusyChannelsGiveWayOldestNonLoopingFirst)
{
    AudioFixture f(plat::AudioOutputType::Null, 3);
    AudioSound* once = f.Load(Wav("busy.wav"), plat::AUDIO_LOOP_OFF);
    AudioSound* loop = f.Load(Wav("busyloop.wav"), plat::AUDIO_LOOP_NORMAL);
    const ChannelHandle looping = f.Play(loop);
    const ChannelHandle older = f.Play(once);
    const ChannelHandle newer = f.Play(once);

    ChannelHandle taken = 0;
    bool tookBusy = false;
    ASSERT_EQ(AudioResult::Ok, f.audio.PlaySound(ChannelIndex::Free, once, &taken, &tookBusy));
    EXPECT_TRUE(tookBusy);
    EXPECT_FALSE(f.Playing(older));
    EXPECT_TRUE(f.Playing(looping));
    EXPECT_TRUE(f.Playing(newer));
    EXPECT_TRUE(f.Playing(taken));

    // A second system, with looping sounds in both of its slots, has no channel that may give way,
    // so the request is refused.
    AudioFixture full(plat::AudioOutputType::Null, 2);
    AudioSound* fullLoop = full.Load(Wav("fullloop.wav"), plat::AUDIO_LOOP_NORMAL);
    full.Play(fullLoop);
    full.Play(fullLoop);
    // Starts as a value other than 0, and `tookBusy` is still true from the call above, so the
    // checks below show that a refused PlaySound resets both.
    ChannelHandle refused = 5;
    EXPECT_EQ(AudioResult::ChannelAlloc, full.audio.PlaySound(ChannelIndex::Free, fullLoop, &refused, &tookBusy));
    EXPECT_EQ(0u, refused);
    EXPECT_FALSE(tookBusy);
}

// The length counts frames and not single samples: 441 frames at 22050 Hz are 20 ms, in stereo as
// in mono. One stereo file is loaded in both modes, so the mode alone decides whether it is mixed
// down.
TEST(AudioSystemTest, SoundFilesLoadWithTheirChannelsAndFailClearly)
{
    AudioFixture f(plat::AudioOutputType::Null);
    const std::string stereo = Wav("stereo.wav", 2, 441);
    int channels = 0;
    f.audio.GetSoundChannels(f.Load(stereo, plat::AUDIO_2D), &channels);
    EXPECT_EQ(2, channels);
    f.audio.GetSoundChannels(f.Load(stereo, plat::AUDIO_3D), &channels);
    EXPECT_EQ(1, channels) << "3D sounds are mixed down to one channel";
    u32 length = 0;
    f.audio.GetSoundLength(f.Load(stereo, plat::AUDIO_2D), &length);
    EXPECT_EQ(20u, length);

    const std::string text = test::ScratchFolder() + "/text.wav";
    ASSERT_TRUE(plat::WriteFileAtomic(text, "not a sound"));
    // Three kinds of failure: no file, a file that is not a sound, and a sound file without a
    // single frame. The last two give the same result.
    const struct
    {
        std::string path;
        AudioResult result;
    } cases[] = {{test::ScratchFolder() + "/missing.wav", AudioResult::FileNotFound},
                 {text, AudioResult::FileBad},
                 {Wav("empty.wav", 1, 0), AudioResult::FileBad}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A made-up pointer that is never followed; it shows that a failed call sets the result to
        // null and does not leave it as it was.
        AudioSound* sound = reinterpret_cast<AudioSound*>(1);
        // The other tests load through CreateSound; this one covers the failures of CreateStream.
        EXPECT_EQ(c.result, f.audio.CreateStream(c.path.c_str(), plat::AUDIO_2D, &sound));
        EXPECT_EQ(nullptr, sound);
        EXPECT_STRNE("", plat::AudioResultText(c.result));
    }
}

// Sets small limits so that short files can go past them, and expects the same results from the
// null output and the loopback renderer.
TEST(AudioSystemTest, SoundFilesPastTheLimitsAreRefusedOnEveryOutput)
{
    plat::AudioFileLimits limits;
    limits.maxFileBytes = 100000;
    // Counts the samples of all channels together: 15000 frames in stereo make 30000 and pass,
    // while 30001 in mono are refused.
    limits.maxSamples = 30000;
    limits.maxChannels = 2;
    limits.minSampleRate = 8000;
    limits.maxSampleRate = 48000;
    const std::string folder = test::ScratchFolder();
    // Like Wav, but with a free choice of sample rate, which the rows for too slow and too fast
    // need.
    const auto tone = [&](const char* name, int rate, int channels, int frames)
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(soundtest::WriteToneWav(path, rate, channels, frames)) << path;
        return path;
    };
    // A short sound followed by more bytes than a file may have.
    const std::string padded = tone("tooLarge.wav", kRate, 1, 100);
    std::string bytes;
    ASSERT_TRUE(plat::ReadFile(padded, bytes));
    // The tone has just 100 frames, so the sound itself is within the limits. The 100000 bytes
    // added behind it alone reach the file limit, and the tone's own bytes take the file past it.
    ASSERT_TRUE(plat::WriteFileAtomic(padded, bytes + std::string(100000, '\0')));
    const std::string pipe = folder + "/pipe.wav";
    // mkfifo fails when the name exists, so the scratch folder must not hold a pipe from an
    // earlier run. Opening a pipe to read normally blocks until a writer comes, so a loader that
    // simply opened it would hang the test.
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    // The files are written once, while this table is built, and then loaded on both outputs.
    const struct
    {
        std::string path;
        AudioResult result;
    } cases[] = {
        {tone("atTheBound.wav", kRate, 2, 15000), AudioResult::Ok},
        {tone("tooLong.wav", kRate, 1, 30001), AudioResult::FileRefused},
        {tone("tooManyChannels.wav", kRate, 3, 100), AudioResult::FileRefused},
        {tone("tooSlow.wav", 4000, 1, 100), AudioResult::FileRefused},
        {tone("tooFast.wav", 96000, 1, 100), AudioResult::FileRefused},
        {padded, AudioResult::FileRefused},
        // Neither is read: a folder, and a pipe that would wait for a writer.
        {folder, AudioResult::FileRefused},
        {pipe, AudioResult::FileRefused},
    };
    for (plat::AudioOutputType output : {plat::AudioOutputType::Null, plat::AudioOutputType::Loopback})
    {
        AudioFixture f(output);
        // The limits have to be set before the first load, as they are checked when a sound is
        // created.
        f.audio.SetFileLimits(limits);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.path);
            AudioSound* sound = nullptr;
            EXPECT_EQ(c.result, f.audio.CreateSound(c.path.c_str(), plat::AUDIO_2D, &sound));
            // A sound comes back exactly when the result is Ok, so a refused file leaves nothing
            // to release.
            EXPECT_EQ(c.result == AudioResult::Ok, sound != nullptr);
        }
    }
    EXPECT_STRNE("Unknown audio result.", plat::AudioResultText(AudioResult::FileRefused));
}
} // namespace
