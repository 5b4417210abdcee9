// The gameplay state's sounds: its game sound manager lives from Load to Unload, the
// level's music tracks play from Init through the sound system, as game sounds, and the
// music tracks and layers are written back with the level.
#include "game/states/GameplayState.h"

#include "audio/AudioLayering.h"
#include "audio/AudioLayeringManager.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/audio/SoundRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "support/SoundTestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

using soundtest::GameSoundTest;

// Follows the music through the state's whole life: Load reads the tracks and registers a sound
// manager, Init starts them, UnInit stops them and Unload takes the manager away again. The checks
// between the calls pin down which call does what.
TEST_F(GameSoundTest, TheLevelsMusicPlaysFromInitUntilUnInit)
{
    // The state brings its own game sound manager.
    delete mSounds;
    // The fixture's member outlives this test body, so a dangling pointer here could be used or
    // deleted a second time.
    mSounds = nullptr;
    std::filesystem::create_directories(mFolder.mWorld + "/assets/levels");
    // The order of the BGM elements is the order of mBGMs, so index 0 below is BGM_Theme.xml.
    mFolder.Write("/assets/levels/Music.xml", "<Level><BGM>BGM_Theme.xml</BGM><BGM>Loop.xml</BGM></Level>");
    nox::GameManagerManager* registry = nox::GameManagerManager::Instance();

    GameplayState state("Music.xml");
    state.Load();
    GameSoundManager* sounds = state.GetGameSoundManager();
    ASSERT_NE(nullptr, sounds);
    EXPECT_EQ(sounds, registry->FindManager<GameSoundManager>());
    ASSERT_EQ(2u, state.mBGMs.size());
    EXPECT_EQ("BGM_Theme.xml", state.mBGMs[0].mName);

    state.Init();
    for (const GameplayState::BGMEntry& track : state.mBGMs)
    {
        SCOPED_TRACE(track.mName);
        EXPECT_TRUE(Playing(track.mChannel));
        EXPECT_FALSE(Paused(track.mChannel));
    }
    // Both updates run before any position is read: the sound system moves on by one step, then
    // the state has its turn.
    nox::System::Instance()->mSoundManager->Update(soundtest::kStep);
    state.Update();
    for (const auto& entry : sounds->GetInstances())
    {
        // An instance refers to its object by ID, which the state's own mSoundObjects resolves.
        // The handle is asserted valid because the next line dereferences it.
        const nox::GameObjectHandle object = state.mSoundObjects.Find(entry.second->mSoundObjectID);
        ASSERT_TRUE(object.IsValid());
        EXPECT_EQ(125u, object->GetComponent<SoundRewindComponent>().mPosition) << "recorded while time runs";
    }

    state.UnInit();
    // The sounds pointer is last used here, between UnInit and Unload, because the state gives up
    // its manager in Unload. The entries of mBGMs are still there after UnInit, so the channel can
    // be asked about.
    EXPECT_TRUE(sounds->GetInstances().empty());
    EXPECT_FALSE(Playing(state.mBGMs[0].mChannel));
    state.Unload();
    EXPECT_EQ(nullptr, state.GetGameSoundManager());
    EXPECT_EQ(nullptr, registry->FindManager<GameSoundManager>());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// A round trip: the level is loaded, written over its own document, saved under a second name and
// loaded again. Both loads are turned into text by the same lambda, and the texts must match.
TEST_F(GameSoundTest, TheLevelsMusicAndLayersAreWrittenBackAsTheyWereRead)
{
    delete mSounds;
    mSounds = nullptr;
    nox::System* system = nox::System::Instance();
    // The layers live in this system-wide manager and not in the state, so it has to exist, with
    // the condition factories added, before Load reads the AudioLayering elements.
    system->mAudioLayeringManager = new nox::AudioLayeringManager();
    AddAudioLayeringConditionFactories();
    std::filesystem::create_directories(mFolder.mWorld + "/assets/levels");
    const std::string level =
        "<Level><BGM>BGM_Theme.xml</BGM><BGM>Loop.xml</BGM>"
        "<AudioLayering Name=\"Base\"><BGM>BGM_Theme.xml</BGM><FadeInTime>4</FadeInTime><Condition>"
        "<SubCondition Type=\"CONDITION_TIME_ELAPSED\"><TimeToTrigger>0.5</TimeToTrigger></SubCondition>"
        "</Condition></AudioLayering>"
        "<AudioLayering Name=\"Pulse\"><BGM>Loop.xml</BGM><MaxVolume>0.8</MaxVolume><Condition>"
        "<SubCondition Type=\"CONDITION_KEY_INPUT\"><Key Name=\"NOX_KEY_M\"/><Type>NOX_KEY_IS_PRESSED</Type>"
        "</SubCondition></Condition><Condition><SubCondition Type=\"CONDITION_HAS_STR_OBJECT\"/></Condition>"
        "</AudioLayering><TimeRewind><GlobalRewindEnabled>0</GlobalRewindEnabled></TimeRewind></Level>";
    mFolder.Write("/assets/levels/Layers.xml", level);

    // What the level holds, as the state read it.
    auto music = [&](const GameplayState& state)
    {
        std::string text;
        for (const GameplayState::BGMEntry& track : state.mBGMs)
            text += "BGM " + track.mName + "\n";
        for (const auto& entry : system->mAudioLayeringManager->mLayers)
        {
            const nox::AudioLayering& layer = *entry.second;
            text += layer.mName + " " + layer.mBGM + " " + std::to_string(layer.mFadeInTime) + " " +
                    std::to_string(layer.mMaxVolume) + "\n";
            // The groups are flattened: every condition adds one indented line with its type
            // number, whichever group holds it.
            for (const auto& group : layer.mConditionGroups)
                for (const nox::AudioLayeringBaseCondition* condition : group)
                    text += "  " + std::to_string(condition->mType) + "\n";
        }
        return text;
    };

    // Declared outside the block because it has to outlive the first state, which is destroyed
    // before the second one is made.
    std::string before;
    {
        GameplayState state("Layers.xml");
        state.Load();
        before = music(state);
        // The writer keeps the rest of the file it writes over, these elements among them.
        tinyxml2::XMLDocument document;
        // The document starts out as the full level text, so the save meets the old BGM and
        // AudioLayering elements. They must be replaced: appending would leave four of each
        // instead of two.
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(level.c_str()));
        state.SaveLevelElements(document, *document.RootElement());
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        mFolder.Write("/assets/levels/Saved.xml", printer.CStr());
        std::vector<std::string> names;
        for (const tinyxml2::XMLElement* e = document.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement())
            names.push_back(e->Name());
        // Sorted so that the check covers which elements exist and how many, not where the writer
        // puts them. Skyboxes is in the list although the level text has none, so saving adds it.
        std::sort(names.begin(), names.end());
        EXPECT_EQ((std::vector<std::string>{"AudioLayering", "AudioLayering", "BGM", "BGM", "Skyboxes", "TimeRewind"}),
                  names);
        state.Unload();
        // The manager is shared by both states, so layers left behind here would mix with those of
        // the second Load.
        EXPECT_TRUE(system->mAudioLayeringManager->mLayers.empty());
    }
    // Keeps the comparison below from passing on two empty texts. Pulse has no FadeInTime, which
    // gives 0.000000, its MaxVolume of 0.8 prints as 0.800000, and its two conditions have the
    // types 2 and 4.
    EXPECT_NE(std::string::npos, before.find("Pulse Loop.xml 0.000000 0.800000\n  2\n  4\n")) << before;

    GameplayState again("Saved.xml");
    again.Load();
    EXPECT_EQ(before, music(again));
    EXPECT_FALSE(again.GetRewindManager().IsGlobalRewindEnabled());
    again.Unload();
    // The test made this manager, so it deletes it, but only after Unload, which still has layers
    // to remove from it.
    delete system->mAudioLayeringManager;
    system->mAudioLayeringManager = nullptr;
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GameSoundTest, ThePauseLoopSoundsOnlyWhileRewoundTimeStandsStill)
{
    delete mSounds;
    mSounds = nullptr;
    std::filesystem::create_directories(mFolder.mWorld + "/assets/levels");
    mFolder.Write("/assets/levels/Music.xml", "<Level><BGM>BGM_Theme.xml</BGM></Level>");
    mFolder.Write("/assets/sounddescriptors/BGMPauseLoop.xml",
                  "<SoundDescriptor><Filename>loop.wav</Filename><Stream>true</Stream><Loop>true</Loop>"
                  "<Type>2D</Type><Volume>0.5</Volume></SoundDescriptor>");
    // Handed to the state so that the test can start the rewind itself. It is declared before the
    // state and is therefore destroyed after it.
    TimeRewindManager rewind(1 << 20, 1 << 16, 1 << 16);
    GameplayState state("Music.xml", rewind);
    state.Load();
    // A copy of the handle, because Unload sets the member to 0 and the channel is still asked
    // about afterwards.
    const plat::ChannelHandle loop = state.mPauseLoopChannel;
    ASSERT_NE(0u, loop);
    EXPECT_TRUE(Paused(loop)) << "played paused at Load";

    state.Init();
    state.Update();
    EXPECT_TRUE(Paused(loop)) << "time runs";
    rewind.StartRewind();
    state.Update();
    // Right after StartRewind the applied speed is 0, which is the condition for the loop to
    // sound. Asserted first, so that a different speed is not mistaken for a fault of the loop.
    ASSERT_EQ(0.0f, rewind.GetAppliedSpeed());
    EXPECT_FALSE(Paused(loop)) << "rewound time stands still";
    EXPECT_TRUE(Playing(loop));

    // Unload silences it first and gives its channel back, so that no level keeps one.
    state.UnInit();
    state.Unload();
    EXPECT_FALSE(Playing(loop));
    EXPECT_EQ(0u, state.mPauseLoopChannel);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
