/*
 * Checks which sinks text of each log level reaches: the log file, the console, an error box or
 * the on-screen debug text, the last three in editor builds only. Tests write through NOX_LOG,
 * where std::endl completes a message, then read the sinks back. The singletons are deleted after
 * each test so that no logger state carries over.
 */
#include "core/Logger.h"

#include "core/PathManager.h"
#include "nox/Config.h"
#include "objects/DebugManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using test::LogFile;

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(LoggerTest, FileStartsWithDatedLineAndEmptyLine)
{
    NOX_LOG(0) << "Test | first" << std::endl;
    const std::string text = LogFile();
    ASSERT_EQ(0u, text.find("--- Log started on "));
    EXPECT_NE(std::string::npos, text.find(" ---\n\nTest | first\n"));
    const std::string path = nox::Logger::Instance()->GetStream().Buffer().GetFilePath();
    EXPECT_EQ(0u, path.find(test::ScratchFolder()));
    EXPECT_NE(std::string::npos, path.find("NOXLog_"));
}

TEST_F(LoggerTest, LevelsReachTheirSinks)
{
    testing::internal::CaptureStdout();
    NOX_LOG(2) << "A | error" << std::endl;
    // The level lasts only until the flush: B follows an error, yet raises no second box.
    nox::Logger::Instance()->GetStream() << "B | no level" << std::endl;
    NOX_LOG(0) << "C | progress" << std::endl;
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string file = LogFile();
    EXPECT_NE(std::string::npos, file.find("A | error\nB | no level\nC | progress\n"));
#if NOX_EDITOR
    EXPECT_EQ("A | error\nB | no level\n", console);
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("A | error\n", test::Caught().errorBoxes[0]);
#else
    EXPECT_EQ("", console);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
#endif
}

TEST_F(LoggerTest, PendingTextGoesOutAtItsOwnLevelWhenTheNextLevelIsSet)
{
    testing::internal::CaptureStdout();
    // Without std::endl this stays pending until the next line sets level 1; it must still go out
    // at level 0, to the file but not the console.
    NOX_LOG(0) << "quiet";
    NOX_LOG(1) << "loud" << std::endl;
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, LogFile().find("quietloud\n"));
#if NOX_EDITOR
    EXPECT_EQ("loud\n", console);
#endif
}

TEST_F(LoggerTest, DebugTextLevelGoesOnScreenOnly)
{
    nox::DebugManager::Instance();
    NOX_LOG(3) << "Stats | 60 fps" << std::endl;
#if NOX_EDITOR
    EXPECT_EQ("Stats | 60 fps\n", nox::DebugManager::Instance()->mText);
    EXPECT_EQ(std::string::npos, LogFile().find("60 fps"));
#else
    EXPECT_EQ("", nox::DebugManager::Instance()->mText);
#endif
}

TEST_F(LoggerTest, LongMessageIsCutAndLaterMessagesStillArrive)
{
    const std::string longText(1000, 'x');
    NOX_LOG(0) << longText << std::endl;
    NOX_LOG(0) << "After | fine" << std::endl;
    const std::string file = LogFile();
    // The cut comes after 256 characters, and the line break survives it.
    EXPECT_NE(std::string::npos, file.find(std::string(256, 'x') + "\nAfter | fine\n"));
    EXPECT_EQ(std::string::npos, file.find(std::string(257, 'x')));
}

TEST_F(LoggerTest, PendingDebugTextAtShutdownDoesNotRecreateTheDebugManager)
{
    nox::DebugManager::Instance();
    // Still pending when the singletons go: sending it through DebugManager::Instance() at that
    // point would create the manager anew.
    NOX_LOG(3) << "left pending";
    nox::NOXDeleteSingletons();
    EXPECT_FALSE(nox::DebugManager::Exists());
}
