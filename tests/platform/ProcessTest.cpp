#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

TEST(ProcessTest, TerminationSignalsAskTheGameToQuitInsteadOfEndingIt)
{
    plat::InstallQuitSignals();
    // SIGHUP arrives when the terminal that started the game is closed.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        plat::ClearQuitRequest();
        EXPECT_FALSE(plat::QuitRequested());
        ASSERT_EQ(0, std::raise(signal));
        EXPECT_TRUE(plat::QuitRequested());
    }
    plat::ClearQuitRequest();
}

namespace
{
std::string WatchdogLine(const std::string& reason)
{
    return "written: " + reason;
}

// The main thread waits while a thread of its own, under `name`, computes for one and a half
// grace periods.
void WaitForAThreadThatComputes(const char* name, int graceMs)
{
    std::thread worker(
        [name, graceMs]
        {
            pthread_setname_np(pthread_self(), name);
            volatile unsigned long sum = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs * 3 / 2);
            while (std::chrono::steady_clock::now() < end)
                sum = sum + 1;
        });
    worker.join();
}

// The main thread keeps at `work` for one and a half grace periods.
void KeepAt(const std::function<void()>& work, int graceMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs * 3 / 2);
    while (std::chrono::steady_clock::now() < end)
        work();
}
} // namespace

// After a termination signal the watchdog follows the main thread: one that shows no sign
// of life for the grace period is replaced (the hook writes, the line goes to standard
// error, the status tells the signal); one that works, asks for the quit request or has
// begun its own save is left to end the game itself, here with status 7.
TEST(ProcessDeathTest, ASignalTheMainThreadCannotAnswerEndsTheGameAfterTheGracePeriod)
{
    constexpr int kGraceMs = 1000;
    struct Case
    {
        const char* name;
        int signal;
        std::function<void()> afterSignal;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"waits on what never comes", SIGTERM,
         []
         {
             for (;;)
                 pause();
         },
         128 + SIGTERM,
         "written: The main thread did not answer SIGTERM within 1 s \\(it waits on something that does not come\\); "
         "the game ends at once, with status 143\n"},
        {"a closed terminal", SIGHUP,
         []
         {
             for (;;)
                 pause();
         },
         128 + SIGHUP, "did not answer SIGHUP within 1 s"},
        // A loaded machine slows the main thread down, but a thread that computes is alive.
        {"computes", SIGTERM,
         []
         {
             volatile unsigned long sum = 0;
             KeepAt([&] { sum = sum + 1; }, kGraceMs);
         },
         7, ""},
        // Mesa's software renderer draws on threads of its own while the main thread waits.
        {"waits for the renderer's threads to draw", SIGTERM, [] { WaitForAThreadThatComputes("llvmpipe-0", kGraceMs); },
         7, ""},
        // A thread that runs whether the main thread answers or not (sound mixing) is no sign.
        {"waits while another thread computes", SIGTERM, [] { WaitForAThreadThatComputes("mixer", kGraceMs); },
         128 + SIGTERM, "did not answer SIGTERM within 1 s"},
        {"asks for the quit request while it waits", SIGTERM,
         []
         {
             KeepAt(
                 []
                 {
                     plat::QuitRequested();
                     usleep(20000);
                 },
                 kGraceMs);
         },
         7, ""},
        {"reports progress while it waits", SIGTERM,
         []
         {
             KeepAt(
                 []
                 {
                     plat::ReportProgress();
                     usleep(20000);
                 },
                 kGraceMs);
         },
         7, ""},
        {"has begun its own save", SIGTERM,
         []
         {
             plat::ClaimQuitSave();
             KeepAt([] { usleep(20000); }, kGraceMs);
         },
         7, ""},
    };
    // Each child starts the watchdog afresh; this process, which waits for them, has none armed.
    plat::ClearQuitRequest();
    plat::WatchUnansweredQuit(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                plat::InstallQuitSignals();
                plat::WatchUnansweredQuit(&WatchdogLine, kGraceMs);
                std::raise(c.signal);
                c.afterSignal();
                _exit(7);
            },
            ::testing::ExitedWithCode(c.status), c.says);
    }
}
