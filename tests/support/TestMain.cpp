// Test entry: every test gets its own profile and temporary folder, records assertions and
// error boxes instead of showing them, and starts with the log's step lines off. ctest runs
// each test in a process of its own; a developer may run the whole binary at once, so each
// test also starts in the first working directory (after any global set-up) and folders of
// its own, with nothing caught yet.
#include "core/Assert.h"
#include "core/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace test
{
namespace
{
// The process's folder, and in it the running test's own.
std::string sRoot;
std::string sScratch;
std::string sStartFolder;
int sTests = 0;

void RecordAssert(const char* condition, const char*, int)
{
    Caught().asserts.emplace_back(condition);
}

void RecordBox(const std::string& text)
{
    Caught().errorBoxes.push_back(text);
}

void UseFolder(const std::string& folder)
{
    sScratch = folder;
    setenv("USERPROFILE", folder.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
}

class FreshTest : public ::testing::EmptyTestEventListener
{
    // A global environment (a shared GL world) may have moved into a folder of its own.
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override
    {
        std::error_code ignored;
        sStartFolder = std::filesystem::current_path(ignored).string();
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        Caught().Clear();
        // Whatever the environment says: a test that follows a run step by step turns them on.
        nox::SetStepLines(false);
        if (!sStartFolder.empty() && chdir(sStartFolder.c_str()) != 0)
            std::perror("chdir");
        if (sRoot.empty())
            return;
        const std::string folder = sRoot + "/" + std::to_string(++sTests);
        std::error_code ignored;
        std::filesystem::create_directory(folder, ignored);
        UseFolder(folder);
    }
};
} // namespace

const std::string& ScratchFolder()
{
    return sScratch;
}
} // namespace test

int main(int argc, char** argv)
{
    // Tests read the game's assets by their paths from the source tree's root, where ctest
    // starts them; a binary started elsewhere moves there first.
    std::error_code missing;
    if (!std::filesystem::is_directory("assets", missing) && chdir(NOX_SOURCE_DIR) != 0)
        std::perror("chdir " NOX_SOURCE_DIR);
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/noxtest.XXXXXX";
    if (char* made = mkdtemp(pattern.data()))
        test::sRoot = made;
    test::UseFolder(test::sRoot);
    setenv("NOX_NONINTERACTIVE", "1", 1);
    // Tests send the termination signals to the game, here and to the games they start, and
    // expect the answer of a game started from a terminal, however the tests were started
    // (a game started with SIGINT or SIGHUP ignored keeps ignoring it).
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);

    nox::SetAssertHook(&test::RecordAssert);
    nox::SetLogBoxHook(&test::RecordBox);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new test::FreshTest);
    const int result = RUN_ALL_TESTS();
    if (!test::sRoot.empty() && result == 0)
    {
        std::error_code ignored;
        std::filesystem::remove_all(test::sRoot, ignored);
    }
    return result;
}
