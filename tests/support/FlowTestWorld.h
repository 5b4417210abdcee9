// What the game-flow tests share: the whole engine on the scripted platform, registered as
// the program entry registers the game, working in a scratch folder whose assets are the
// game's own plus the levels and archetypes a test writes (the game's files are linked
// in, so a test never writes into the source tree). Steps, the mouse and the keys come from
// the user-interface test world.
#pragma once

#include "game/Registration.h"
#include "game/states/MainMenuState.h"
#include "states/GameStateManager.h"
#include "support/UITestWorld.h"

#include "platform/Files.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace flowtest
{
class FlowWorld : public uitest::UIWorld
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        mWorld = test::ScratchFolder() + "/flow-world";
        fs::remove_all(mWorld);
        const fs::path source = test::SourcePath("assets");
        for (const auto& entry : fs::directory_iterator(source))
        {
            if (!entry.is_directory())
                continue;
            const fs::path target = fs::path(mWorld) / "assets" / entry.path().filename();
            fs::create_directories(target);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), target / file.path().filename());
        }
        ASSERT_EQ(0, chdir(mWorld.c_str()));
        uitest::UIWorld::SetUp();
    }

    void TearDown() override
    {
        uitest::UIWorld::TearDown();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    void RegisterGame() override
    {
        RegisterGameEnums();
        RegisterGameComponents();
        RegisterGameMessageHandlers();
        RegisterAIStates();
        RegisterGameButtons();
        SetupSaveFolder();
        RegisterAudioLayeringConditions();
        // As the game's run: a level that cannot be loaded gives way to the title menu.
        mSystem->mStateManager->SetLoadFailureHandler(&MainMenuState::ReplaceFailedLevel);
    }

    // Writes (or replaces) a file of the scratch assets, e.g. "levels/Test.xml".
    void WriteAsset(const std::string& relative, const std::string& text)
    {
        const std::string path = mWorld + "/assets/" + relative;
        std::filesystem::remove(path);
        EXPECT_TRUE(plat::WriteFileAtomic(path, text)) << relative;
    }

    // The settings file as the game left it ("" when there is none).
    static std::string SaveFileText()
    {
        return test::ReadText(test::ScratchFolder() + "/My Documents/Orlith/GlimmerWake/Save.xml");
    }

    // One step in which the key goes down; it comes up in the next step.
    void Tap(int key)
    {
        plat::fake::PushKey(key, true);
        Step();
        plat::fake::PushKey(key, false);
    }

    std::string mWorld;
    std::string mOldDirectory;
};
} // namespace flowtest
