// The sound manager on the null output: descriptors, the volume 1.0 rule, channel reuse,
// busy channels, and the player's mute and volume as "Save.xml" keeps them.
#include "audio/SoundManager.h"

#include "core/SaveManager.h"
#include "core/System.h"
#include "support/SoundTestWorld.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <limits>
#include <map>
#include <string>

namespace
{
// Each test makes its own SoundManager, while the settings live in the SaveManager singleton. A
// test can therefore fill them before the manager is built and read them back afterwards.
class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    // Deleting the singletons takes the settings map with them, so a mute or volume stored by one
    // test doesn't reach the next.
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // Returns the live map and not a copy: writing here sets what the next SoundManager will find.
    static std::map<std::string, std::string>& Settings() { return nox::SaveManager::Instance()->mSettings; }

    static float ChannelVolume(nox::SoundManager& sound, plat::ChannelHandle channel)
    {
        // Starts at a value no test expects, so a GetVolume that fails to write its result can't
        // pass for a volume.
        float volume = -1.0f;
        sound.GetSystem().GetVolume(channel, &volume);
        return volume;
    }

    // As a member it exists before SetUp and outlasts TearDown, so the sound files are there for
    // as long as a manager may read them. Tests add their own files through it.
    soundtest::SoundFolder mFolder;
};
} // namespace

TEST_F(SoundManagerTest, StartsWithTheStoredMuteAndVolume)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> stored;
        bool muted;
        float volume;
        const char* storedMute;
        const char* storedVolume;
    };
    // The two settings treat bad text differently. "yes" counts as not muted and stays in the
    // settings as it is, while "loud" is replaced by "1". Numbers out of range are brought to the
    // nearest end and stored that way: 5 becomes 1 and -2 becomes 0.
    const Case cases[] = {
        {"first run", {}, false, 1.0f, "0", "1"},
        {"muted", {{"Mute", "1"}, {"Volume", "0.25"}}, true, 0.25f, "1", "0.25"},
        {"unmuted", {{"Mute", "0"}, {"Volume", "0.5"}}, false, 0.5f, "0", "0.5"},
        {"damaged text", {{"Mute", "yes"}, {"Volume", "loud"}}, false, 1.0f, "yes", "1"},
        {"too loud", {{"Volume", "5"}}, false, 1.0f, "0", "1"},
        {"below silence", {{"Volume", "-2"}}, false, 0.0f, "0", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to come before the manager is built, since its constructor is what reads the stored
        // values.
        Settings() = c.stored;
        nox::SoundManager sound;
        EXPECT_EQ(c.muted, sound.IsMuted());
        // Begins as the opposite of the expected answer, so the check fails if the call leaves it
        // untouched.
        bool masterMuted = !c.muted;
        sound.GetSystem().GetMasterMute(&masterMuted);
        EXPECT_EQ(c.muted, masterMuted) << "the output itself is muted";
        EXPECT_EQ(c.volume, sound.GetVolume());
        // Looking up a missing key gives an empty string, which matches none of the rows. The
        // first run must therefore really have written its defaults.
        EXPECT_EQ(c.storedMute, Settings()["Mute"]);
        EXPECT_EQ(c.storedVolume, Settings()["Volume"]);
    }
}

TEST_F(SoundManagerTest, NonFiniteVolumesAreNeverStored)
{
    nox::SoundManager sound;
    ASSERT_TRUE(sound.SetVolume(0.75f));
    // Infinity is refused and not brought down to 1 as a stored 5 is. The return value is false,
    // and both the volume in use and its stored text stay at 0.75.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(sound.SetVolume(bad));
        EXPECT_EQ(0.75f, sound.GetVolume());
        EXPECT_EQ("0.75", Settings()["Volume"]);
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SoundManagerTest, MuteAndVolumeComeBackFromSaveXml)
{
    nox::SaveManager* save = nox::SaveManager::Instance();
    save->Load(); // as System::Init does: finds the save folder
    {
        // The inner block ends the first manager before the settings are cleared and loaded, so
        // the second one starts from the file alone.
        nox::SoundManager sound;
        sound.SetVolume(0.4f);
        sound.Mute();
        // Muting twice must leave it muted: a version that toggled would store "0" here.
        sound.Mute();
        EXPECT_EQ("1", Settings()["Mute"]);
        save->Save();
    }
    const std::string file = test::ReadText(save->GetFilePath());
    EXPECT_NE(std::string::npos, file.find("<Mute>1</Mute>")) << file;
    EXPECT_NE(std::string::npos, file.find("<Volume>0.4</Volume>")) << file;
    // Without this the old values would still be in memory, and the checks below would pass even
    // if Load read nothing.
    Settings().clear();
    save->Load();
    nox::SoundManager sound;
    EXPECT_TRUE(sound.IsMuted());
    // The comparison is exact: 0.4f is written as "0.4" and has to be read back as the very same
    // float.
    EXPECT_EQ(0.4f, sound.GetVolume());
    sound.Unmute();
    sound.Unmute();
    bool masterMuted = true;
    sound.GetSystem().GetMasterMute(&masterMuted);
    EXPECT_FALSE(masterMuted);
    EXPECT_EQ("0", Settings()["Mute"]);
}

TEST_F(SoundManagerTest, LosingTheFocusMutesForAsLongAsItLasts)
{
    for (bool playerMuted : {false, true})
    {
        SCOPED_TRACE(playerMuted ? "player muted" : "player not muted");
        // Drops the mute stored by the previous round, so each round begins unmuted and then
        // applies its own choice.
        Settings().clear();
        nox::SoundManager sound;
        if (playerMuted)
            sound.Mute();
        bool masterMuted = false;
        // Losing the focus mutes the output but leaves the stored setting alone. If it were
        // stored, a save made in the background would bring the game back muted.
        sound.HandleFocus(false);
        sound.GetSystem().GetMasterMute(&masterMuted);
        EXPECT_TRUE(masterMuted);
        EXPECT_EQ(playerMuted ? "1" : "0", Settings()["Mute"]) << "the player's choice is what gets saved";
        // A second loss in a row must not take the focus mute for the player's own. One return of
        // the focus undoes both, back to what the player chose.
        sound.HandleFocus(false);
        sound.HandleFocus(true);
        sound.GetSystem().GetMasterMute(&masterMuted);
        EXPECT_EQ(playerMuted, masterMuted);
        EXPECT_EQ(playerMuted ? "1" : "0", Settings()["Mute"]);
    }
}

TEST_F(SoundManagerTest, DescriptorsReadTheirSettingsExactly)
{
    struct Case
    {
        const char* xml;
        bool stream;
        plat::AudioMode loop;
        plat::AudioMode dimension;
        float volume;
        const char* filename;
    };
    const plat::AudioMode off = plat::AUDIO_LOOP_OFF;
    const plat::AudioMode loops = plat::AUDIO_LOOP_NORMAL;
    // Matching is by exact case: "true" and "3D" count, while "True", "1" and "3d" fall back to
    // off and 2D. The last of several file names wins. An empty Filename element gives an empty
    // name and not the default, and a volume that is no number leaves 1.
    const Case cases[] = {
        {"<D><Loop>true</Loop><Stream>true</Stream></D>", true, loops, plat::AUDIO_2D, 1.0f, "blank.wav"},
        {"<D><Loop>True</Loop><Stream>True</Stream></D>", false, off, plat::AUDIO_2D, 1.0f, "blank.wav"},
        {"<D><Loop>1</Loop><Stream>1</Stream></D>", false, off, plat::AUDIO_2D, 1.0f, "blank.wav"},
        {"<D><Type>3D</Type></D>", false, off, plat::AUDIO_3D, 1.0f, "blank.wav"},
        {"<D><Type>3d</Type></D>", false, off, plat::AUDIO_2D, 1.0f, "blank.wav"},
        {"<D><Volume>0.3</Volume><Filename>a.wav</Filename></D>", false, off, plat::AUDIO_2D, 0.3f, "a.wav"},
        {"<D><Filename>a.wav</Filename><Filename>b.wav</Filename></D>", false, off, plat::AUDIO_2D, 1.0f, "b.wav"},
        {"<D><Filename/><Loop/><Type/><Stream/></D>", false, off, plat::AUDIO_2D, 1.0f, ""},
        // A name out of the sounds folder is refused; the one before stays.
        {"<D><Filename>a.wav</Filename><Filename>../../../../dev/zero</Filename></D>", false, off, plat::AUDIO_2D, 1.0f,
         "a.wav"},
        {"<D><Filename>/dev/zero</Filename></D>", false, off, plat::AUDIO_2D, 1.0f, "blank.wav"},
        {"<D><Volume>loud</Volume><Pitch>2</Pitch></D>", false, off, plat::AUDIO_2D, 1.0f, "blank.wav"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(c.xml));
        // A new sound for each row, so a setting the XML leaves out shows the default:
        // "blank.wav", volume 1, 2D, no loop and no stream.
        nox::NOXSound sound;
        // Static, so the reading is tested on parsed XML alone, without a manager or an output.
        nox::SoundManager::ReadSoundDescriptor(sound, *document.RootElement());
        EXPECT_EQ(c.stream, sound.mStream);
        EXPECT_EQ(c.loop, sound.mLoopMode);
        EXPECT_EQ(c.dimension, sound.mDimensionMode);
        EXPECT_EQ(c.volume, sound.mVolume);
        EXPECT_EQ(c.filename, sound.mFilename);
    }
}

TEST_F(SoundManagerTest, AMissingDescriptorPlaysTheBlankSound)
{
    nox::SoundManager sound;
    const std::string line = "SoundManager::LoadSoundDescriptor | Unable to load Missing.xml";
    // The log may already hold this line from earlier, so the test compares the count before and
    // after.
    const size_t before = test::Count(test::LogFile(), line);
    const plat::ChannelHandle channel = sound.Play("Missing.xml", 1.0f, false, 0);
    EXPECT_EQ(before + 1, test::Count(test::LogFile(), line));
    EXPECT_NE(0u, channel);
    // The fallback is kept under the name that was asked for, so the resource can be looked up as
    // "Missing.xml" although it plays the blank sound.
    const nox::NOXSound* loaded = sound.GetResource("Missing.xml");
    EXPECT_EQ("blank.wav", loaded->mFilename);
    EXPECT_EQ(plat::AUDIO_LOOP_OFF, loaded->mLoopMode);
    EXPECT_EQ(plat::AUDIO_2D, loaded->mDimensionMode);
    u32 length = 0;
    sound.GetSystem().GetSoundLength(loaded->mSound, &length);
    EXPECT_EQ(100u, length) << "the sounds folder's blank.wav";
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SoundManagerTest, AVolumeOfExactlyOneMeansTheDescriptorsVolume)
{
    nox::SoundManager sound;
    // Quiet.xml has a volume of 0.3. Exactly 1.0 is taken as "use the descriptor's", so 1.0 gives
    // 0.3 while 0.999 gives 0.999. Anything above 1 is an explicit volume that is cut to 1, as
    // 1.001 shows.
    const struct
    {
        float asked;
        float channel;
    } cases[] = {{1.0f, 0.3f}, {0.999f, 0.999f}, {1.001f, 1.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        // The third argument starts the channel paused, which is checked below along with the
        // volume.
        const plat::ChannelHandle channel = sound.Play("Quiet.xml", c.asked, true, 0);
        EXPECT_EQ(c.channel, ChannelVolume(sound, channel));
        bool paused = false;
        sound.GetSystem().GetPaused(channel, &paused);
        EXPECT_TRUE(paused);
    }
}

TEST_F(SoundManagerTest, PlayReusesALiveChannelAndTakesAFreeOneOtherwise)
{
    nox::SoundManager sound;
    plat::AudioSystem& audio = sound.GetSystem();
    // Played and stopped at once, to get a handle that was valid but no longer names a playing
    // sound.
    const plat::ChannelHandle stale = sound.Play("Once.xml", 1.0f, false, 0);
    audio.Stop(stale);
    const plat::ChannelHandle first = sound.Play("Once.xml", 1.0f, false, 0);

    // Passing a live handle replaces the sound on that channel. The caller has to keep the
    // returned handle, since the one passed in no longer counts as playing.
    const plat::ChannelHandle reused = sound.Play("Loop.xml", 1.0f, false, first);
    EXPECT_EQ(1, audio.GetChannelsPlaying()) << "the live channel was reused";
    bool playing = true;
    audio.IsPlaying(first, &playing);
    EXPECT_FALSE(playing) << "its old handle went stale";
    plat::AudioMode mode = 0;
    audio.GetMode(reused, &mode);
    EXPECT_TRUE(mode & plat::AUDIO_LOOP_NORMAL);

    // Zero means no channel was given, and a stale handle is treated the same: the sound takes a
    // free channel and what is already playing goes on, so the count rises by one.
    for (plat::ChannelHandle given : {plat::ChannelHandle(0), stale})
    {
        SCOPED_TRACE(given);
        const int before = audio.GetChannelsPlaying();
        const plat::ChannelHandle channel = sound.Play("Once.xml", 1.0f, false, given);
        EXPECT_NE(0u, channel);
        EXPECT_EQ(before + 1, audio.GetChannelsPlaying()) << "a free channel";
    }
}

TEST_F(SoundManagerTest, TheOldestSoundThatDoesNotLoopGivesWayWhenEveryChannelIsBusy)
{
    nox::SoundManager sound;
    // Started first, so by age alone this would be the one to give way. That it survives shows
    // that looping sounds are passed over.
    const plat::ChannelHandle music = sound.Play("Loop.xml", 1.0f, false, 0);
    const plat::ChannelHandle oldest = sound.Play("Once.xml", 1.0f, false, 0);
    // Counting from 2 makes 98 more sounds, which with the two above fill 100 channels. Update
    // isn't called, so none of them can run out in the meantime.
    for (int i = 2; i < 100; ++i)
        sound.Play("Once.xml", 1.0f, false, 0);
    const std::string line = "SoundManager::Play | Every channel is busy";
    EXPECT_EQ(0u, test::Count(test::LogFile(), line));

    // The 101st sound still gets a channel: the oldest one that doesn't loop is stopped for it,
    // and a line goes to the log.
    const plat::ChannelHandle late = sound.Play("Once.xml", 1.0f, false, 0);
    EXPECT_NE(0u, late);
    EXPECT_EQ(1u, test::Count(test::LogFile(), line));
    bool playing = false;
    sound.GetSystem().IsPlaying(music, &playing);
    EXPECT_TRUE(playing) << "looping sounds keep their channels";
    sound.GetSystem().IsPlaying(oldest, &playing);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SoundManagerTest, PauseAllHoldsEveryChannelUntilResumed)
{
    nox::SoundManager sound;
    const plat::ChannelHandle channel = sound.Play("Once.xml", 1.0f, false, 0);
    sound.PauseAll();
    sound.Update(soundtest::kStep);
    // Starts at 1, so the zero below has to come from GetPosition.
    u32 position = 1;
    sound.GetSystem().GetPosition(channel, &position);
    EXPECT_EQ(0u, position);
    sound.ResumeAll();
    sound.Update(soundtest::kStep);
    sound.GetSystem().GetPosition(channel, &position);
    // One step's worth after two updates. Had the paused update counted, the position would be
    // further on.
    EXPECT_EQ(125u, position);
}

TEST_F(SoundManagerTest, AFileThatIsNotAudioIsReportedOnceAndPlaysTheBlankSound)
{
    mFolder.Write("/assets/sounds/broken.wav", "not audio");
    mFolder.Write("/assets/sounddescriptors/Broken.xml", "<D><Filename>broken.wav</Filename></D>");
    nox::SoundManager sound;
    const std::string line = "Audio error!6The file holds no audio that can be decoded. assets/sounds/broken.wav";
    const size_t before = test::Count(test::LogFile(), line);
    EXPECT_NE(0u, sound.Play("Broken.xml", 1.0f, false, 0));
    // The second play finds the sound already loaded under its descriptor's name, so the file
    // isn't opened and reported again.
    EXPECT_NE(0u, sound.Play("Broken.xml", 1.0f, false, 0));
    EXPECT_EQ(before + 1, test::Count(test::LogFile(), line));
    EXPECT_EQ("blank.wav", sound.GetResource("Broken.xml")->mFilename);
}

TEST_F(SoundManagerTest, HostileSoundFilesAndNamesPlayTheBlankSoundWithTheirLine)
{
    // Past the bounds the manager sets: a sample rate below the lowest, more channels than
    // the most, a folder, a descriptor or file named out of its folder.
    ASSERT_TRUE(soundtest::WriteToneWav(mFolder.mWorld + "/assets/sounds/slow.wav", 500, 1, 100));
    ASSERT_TRUE(soundtest::WriteToneWav(mFolder.mWorld + "/assets/sounds/wide.wav", soundtest::kRate, 9, 100));
    // A folder with a sound's name: the path exists, but there is no file behind it to read.
    std::filesystem::create_directories(mFolder.mWorld + "/assets/sounds/folder.wav");
    struct Case
    {
        const char* descriptor;
        const char* file;
        const char* line;
    };
    // The first three get as far as the audio output and fail there with the same text. The last
    // is stopped while the descriptor is being read, so its line names the path and no sound file
    // is opened for it.
    const Case cases[] = {
        {"Slow.xml", "slow.wav", "Audio error!9"},
        {"Wide.xml", "wide.wav", "Audio error!9"},
        {"Folder.xml", "folder.wav", "Audio error!9"},
        {"Outside.xml", "../../../../../../../../../../dev/zero",
         "SoundManager::ReadSoundDescriptor | Refusing file name outside the assets folder: "
         "../../../../../../../../../../dev/zero"},
    };
    nox::SoundManager sound;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.descriptor);
        mFolder.Write(std::string("/assets/sounddescriptors/") + c.descriptor,
                      std::string("<D><Filename>") + c.file + "</Filename><Loop>true</Loop></D>");
        // Counted anew in each round, because three rows share one text and the log keeps the
        // lines of the rounds before.
        const size_t before = test::Count(test::LogFile(), c.line);
        EXPECT_NE(0u, sound.Play(c.descriptor, 1.0f, false, 0));
        EXPECT_EQ(before + 1, test::Count(test::LogFile(), c.line));
        const nox::NOXSound* loaded = sound.GetResource(c.descriptor);
        EXPECT_EQ("blank.wav", loaded->mFilename);
        u32 length = 0;
        sound.GetSystem().GetSoundLength(loaded->mSound, &length);
        // The length of blank.wav, so the replacement was really loaded and not just named in the
        // descriptor.
        EXPECT_EQ(100u, length);
    }
    // A descriptor named out of its folder is not read: the defaults.
    const std::string outside = "../../../../../../../../../../dev/zero";
    // Here the descriptor's own name leads out of its folder. Play still returns a channel, with
    // the blank sound kept under that name.
    EXPECT_NE(0u, sound.Play(outside, 1.0f, false, 0));
    // The newline at the end makes sure that the line stops right after the name.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "SoundManager::LoadSoundDescriptor | Refusing file name outside the "
                                               "assets folder: " +
                                                   outside + "\n"));
    EXPECT_EQ("blank.wav", sound.GetResource(outside)->mFilename);
}
