// The gameplay state's sounds: its game sound manager lives from Load to Unload, and the
// level's music tracks play from Init through the sound system, as game sounds.
#include "game/states/GameplayState.h"

#include "game/audio/SoundRewindComponent.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

using soundtest::GameSoundTest;

TEST_F(GameSoundTest, TheLevelsMusicPlaysFromInitUntilUnInit)
{
    // The state brings its own game sound manager.
    delete mSounds;
    mSounds = nullptr;
    std::filesystem::create_directories(mFolder.mWorld + "/assets/levels");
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
    nox::System::Instance()->mSoundManager->Update(soundtest::kStep);
    state.Update();
    for (const auto& entry : sounds->GetInstances())
    {
        const nox::GameObjectHandle object = state.mSoundObjects.Find(entry.second->mSoundObjectID);
        ASSERT_TRUE(object.IsValid());
        EXPECT_EQ(125u, object->GetComponent<SoundRewindComponent>().mPosition) << "recorded while time runs";
    }

    state.UnInit();
    EXPECT_TRUE(sounds->GetInstances().empty());
    EXPECT_FALSE(Playing(state.mBGMs[0].mChannel));
    state.Unload();
    EXPECT_EQ(nullptr, state.GetGameSoundManager());
    EXPECT_EQ(nullptr, registry->FindManager<GameSoundManager>());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
