// The game's side of start-up: the option setters and the save folder's named path.
#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/GameOptions.h"
#include "game/Registration.h"
#include "nox/Config.h"
#include "support/KeptOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace
{
// Drives the option setters and SetupSaveFolder, then reads back what they leave behind: the
// getters' values, the texts in the save manager's settings, the folder on disk and the path
// manager's "MyDocuments" entry. The folder tests steer SetupSaveFolder through environment
// variables, which belong to the whole process, so TearDown points USERPROFILE back at the scratch
// folder. It also deletes the engine's singletons, so that no path or setting carries over into
// the next test.
class GameStartupTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override
    {
        setenv("USERPROFILE", test::ScratchFolder().c_str(), 1);
        nox::NOXDeleteSingletons();
    }
};
} // namespace

TEST_F(GameStartupTest, SensitivityIsClampedAndStored)
{
    const test::KeptOptions kept;
    struct Case
    {
        float given;
        float kept;
        const char* stored;
    };
    // The accepted range is 0.01 to 0.2, both ends included, and the stored text follows the
    // clamped value, not the given one: 0.5 is read back as 0.2 and stored as "0.2". NaN needs a
    // case of its own because it compares false with both limits.
    const Case cases[] = {
        {0.14f, 0.14f, "0.14"},
        {0.01f, 0.01f, "0.01"},
        {0.005f, 0.01f, "0.01"},
        {-3.0f, 0.01f, "0.01"},
        {0.2f, 0.2f, "0.2"},
        {0.5f, 0.2f, "0.2"},
        {std::numeric_limits<float>::infinity(), 0.2f, "0.2"},
        // A damaged value falls back to the default rather than stopping the mouse.
        {std::nanf(""), 0.14f, "0.14"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        SetSensitivityOption(c.given);
        EXPECT_EQ(c.kept, GetSensitivityOption());
        EXPECT_EQ(c.stored, nox::SaveManager::Instance()->mSettings["Sensitivity"]);
    }
}

TEST_F(GameStartupTest, SwitchesAreAppliedAndStored)
{
    const test::KeptOptions kept;
    // A reference, so the checks below see what each later setter call writes into the map.
    auto& settings = nox::SaveManager::Instance()->mSettings;
    SetPostProcessingOption(false);
    SetParticlesOption(true);
    EXPECT_FALSE(GetPostProcessingOption());
    EXPECT_TRUE(GetParticlesOption());
    EXPECT_EQ("0", settings["PostProcessing"]);
    EXPECT_EQ("1", settings["Particles"]);
    // The two switches hold opposite values in both rounds, so a setter that wrote the other one's
    // key would fail here.
    SetPostProcessingOption(true);
    SetParticlesOption(false);
    EXPECT_TRUE(GetPostProcessingOption());
    EXPECT_FALSE(GetParticlesOption());
    EXPECT_EQ("1", settings["PostProcessing"]);
    EXPECT_EQ("0", settings["Particles"]);
}

TEST_F(GameStartupTest, SaveFolderIsCreatedAndRegisteredAsMyDocuments)
{
    SetupSaveFolder();
    const std::string folder = test::ScratchFolder() + "/My Documents/Orlith/GlimmerWake/";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(folder + "Save.xml", nox::PathManager::Instance()->ConcatWithPath("MyDocuments", "Save.xml"));

    // The settings use the same folder.
    nox::SaveManager::Instance()->Load();
    EXPECT_EQ(folder, nox::SaveManager::Instance()->GetSaveFolder());
}

TEST_F(GameStartupTest, ALongProfileFitsAndASecondRunFindsItsFoldersInPlace)
{
    // 259 characters: the longest profile a Windows path buffer held; far below this
    // system's own limit.
    std::string profile = test::ScratchFolder() + "/long";
    // The slash goes in when the length is a multiple of 200, which breaks the filler into more
    // than one folder name, as a file system limits a single name more tightly than a whole path.
    while (profile.size() < 259)
        profile += (profile.size() % 200 == 0) ? '/' : 'p';
    profile.back() = 'q';
    ASSERT_EQ(259u, profile.size());
    std::filesystem::create_directories(profile);
    setenv("USERPROFILE", profile.c_str(), 1);
    const std::string folder = profile + "/My Documents/Orlith/GlimmerWake/";

    // The first run has to create the folders, the second meets them already there; neither may
    // raise an error box or an assertion.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        SetupSaveFolder();
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(folder, nox::PathManager::Instance()->ConcatWithPath("MyDocuments", ""));
        EXPECT_TRUE(test::Caught().errorBoxes.empty());
        EXPECT_TRUE(test::Caught().asserts.empty());
        // The next run starts with a fresh path manager.
        nox::NOXDeleteSingletons();
    }
}

TEST_F(GameStartupTest, WithoutAProfileNothingIsRegistered)
{
    // Copied into a string before the variable is removed, as the pointer getenv returns need not
    // outlive a change to the environment.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("USERPROFILE");
    unsetenv("HOME");
    SetupSaveFolder();
    // HOME comes back before the first check, because a failing ASSERT leaves the test at once.
    // TearDown restores USERPROFILE but not HOME.
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
    // With no folder registered under the name, the path manager hands back the bare file name.
    EXPECT_EQ("Save.xml", nox::PathManager::Instance()->ConcatWithPath("MyDocuments", "Save.xml"));
#if NOX_EDITOR
    ASSERT_FALSE(test::Caught().errorBoxes.empty());
    EXPECT_EQ("ERROR: User profile variable not found in environment block\n", test::Caught().errorBoxes[0]);
#endif

    // Cleared so that entry 0 below is the message of the second call.
    test::Caught().Clear();
    setenv("USERPROFILE", ("/" + std::string(5000, 'p')).c_str(), 1);
    SetupSaveFolder();
    EXPECT_EQ("Save.xml", nox::PathManager::Instance()->ConcatWithPath("MyDocuments", "Save.xml"));
#if NOX_EDITOR
    ASSERT_FALSE(test::Caught().errorBoxes.empty());
    EXPECT_EQ("ERROR: Buffer not large enough to hold user profile path\n", test::Caught().errorBoxes[0]);
#endif
}
