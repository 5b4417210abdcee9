// A "Save.xml" the game cannot read, in the real game: it starts on the defaults, and before
// its exit writes them the unreadable file is kept beside the new one, byte for byte; a
// second unreadable start keeps both copies.
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "DisplaySupport.h"
#include "GameProcess.h"

namespace
{
class UnreadableSaveRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
    }

    // One start on `contents` as its "Save.xml", ended by a termination signal.
    static void RunOnce(test::GameProcess& run, const std::string& contents)
    {
        run.StoreSettings(contents);
        ASSERT_EQ(contents, run.Settings());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLogLine("GameState::Init | Initing Level")) << run.LogText() << run.StderrText();
        EXPECT_TRUE(run.LogHas("SaveManager::Load | " + run.SettingsPath() + " is not readable XML (", false));
        EXPECT_EQ(0, run.Stop()) << run.StderrText();
        EXPECT_TRUE(run.LogHas("System::Shutdown | Saving SaveData"));
    }
};
} // namespace

TEST_F(UnreadableSaveRunTest, TheUnreadableFileIsKeptAndTheGameStartsOnTheDefaults)
{
    // A hand edit's one bad closing tag in a file with progress in it, then a file cut short.
    std::string handEdited;
    ASSERT_TRUE(plat::ReadFile(test::SourcePath("tests/fixtures/saves/one_bad_closing_tag.xml"), handEdited));
    const std::string cutShort = "<FullScreen>0</FullScreen>\n<LastCompletedLevel>level3.xml</LastCompletedLevel>\n<Wid";

    test::GameProcess run("unreadable-save");
    run.Clear();
    RunOnce(run, handEdited);
    const std::string first = run.SettingsPath() + ".unreadable-1";
    EXPECT_TRUE(run.LogHas("SaveManager::Load | Kept the unreadable file as " + first)) << run.LogText();
    EXPECT_EQ(handEdited, test::ReadText(first));
    // The defaults were written in its place: a fullscreen start, no progress.
    auto settings = test::SettingsIn(run.SettingsPath());
    EXPECT_EQ("1", settings["FullScreen"]) << run.Settings();
    EXPECT_EQ("", settings["LastCompletedLevel"]);

    RunOnce(run, cutShort);
    const std::string second = run.SettingsPath() + ".unreadable-2";
    EXPECT_TRUE(run.LogHas("SaveManager::Load | Kept the unreadable file as " + second)) << run.LogText();
    EXPECT_EQ(handEdited, test::ReadText(first));
    EXPECT_EQ(cutShort, test::ReadText(second));
    EXPECT_EQ(std::vector<std::string>({"Save.xml", "Save.xml.unreadable-1", "Save.xml.unreadable-2"}),
              plat::ListFolder(run.SaveFolder(), "*"));
    EXPECT_FALSE(test::SettingsIn(run.SettingsPath()).empty()) << run.Settings();
}
