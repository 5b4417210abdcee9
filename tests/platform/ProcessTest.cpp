#include "platform/Process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(ProcessTest, TerminationSignalsAskTheGameToQuitInsteadOfEndingIt)
{
    // As for a game started from a terminal, however this program was started.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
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

void Compute(int graceMs)
{
    volatile unsigned long sum = 0;
    KeepAt([&] { sum = sum + 1; }, graceMs);
}

// The calling thread waits for the processor from now on, as on a machine loaded far past
// its cores: it is bound to the processor it runs on, where a thread of ordinary priority
// computes without end, and takes that processor only when nothing else wants it. It gets a
// few thousandths of it: far less than the watchdog's share of the grace period.
void StarveThisThread()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    // Made before the calling thread gives up its priority, which a new thread would take.
    std::thread(
        []
        {
            pthread_setname_np(pthread_self(), "hog");
            for (volatile unsigned long sum = 0;;)
                sum = sum + 1;
        })
        .detach();
    sched_param none = {};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
}

// This process is stopped (SIGSTOP) for one and a half grace periods by a process of its own,
// while the main thread waits for it; then the main thread still waits a while, for less
// than the rest of a grace period: a stop counted as quiet time would end the process then.
void StoppedAndContinued(int graceMs)
{
    int done[2];
    if (pipe(done) != 0)
        return;
    const pid_t game = getpid();
    if (fork() == 0)
    {
        kill(game, SIGSTOP);
        usleep(static_cast<useconds_t>(graceMs) * 1500);
        kill(game, SIGCONT);
        const char said = 'x';
        _exit(write(done[1], &said, 1) == 1 ? 0 : 1);
    }
    char heard = 0;
    while (read(done[0], &heard, 1) < 0 && errno == EINTR)
    {
    }
    usleep(static_cast<useconds_t>(graceMs) * 300);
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
        // The quit is the first signal's, whatever follows it.
        {"a second signal a moment later", SIGTERM,
         []
         {
             std::raise(SIGHUP);
             for (;;)
                 pause();
         },
         128 + SIGTERM, "did not answer SIGTERM within 1 s"},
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
        // Slow, not stuck: ready to run, the thread only waits for the processor.
        {"waits for the processor", SIGTERM,
         []
         {
             StarveThisThread();
             Compute(kGraceMs);
         },
         7, ""},
        {"waits for the renderer's threads while they wait for the processor", SIGTERM,
         []
         {
             std::thread drawing(
                 []
                 {
                     pthread_setname_np(pthread_self(), "llvmpipe-0");
                     StarveThisThread();
                     Compute(kGraceMs);
                 });
             drawing.join();
         },
         7, ""},
        // Nothing of the process ran while it was stopped: no quiet time either.
        {"is stopped and continued after the signal", SIGTERM, [] { StoppedAndContinued(kGraceMs); }, 7, ""},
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

namespace
{
// The children of the test's child, ended whatever happens: a child left behind would wait
// for good.
pid_t sChildren[2] = {0, 0};

[[noreturn]] void Fail(const char* why)
{
    for (pid_t child : sChildren)
        if (child > 0)
            kill(child, SIGKILL);
    std::fprintf(stderr, "%s\n", why);
    std::fflush(stderr);
    _exit(1);
}

// A child that waits for good, holding none of this process's files (the death test's pipe).
pid_t Waiting()
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    close_range(3, ~0U, 0);
    for (;;)
        pause();
}

// Waits for the child `pid` to end, and reaps it; false if it has not after half a minute.
bool Ended(pid_t pid, int* status)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd ended = {pidfd, POLLIN, 0};
    if (pidfd < 0 || poll(&ended, 1, 30000) != 1)
        return false;
    close(pidfd);
    return waitpid(pid, status, 0) == pid;
}
} // namespace

// SDL shows its boxes from a process it forks on the box's thread and waits for. A quit that
// comes while the box waits ends that process and no other: a game started by `exec` from a
// script keeps the script's background jobs as its own children. A termination signal sent
// to the box's process ends the box as well, unanswered, and the game goes on.
TEST(ProcessDeathTest, AWaitingBoxsOwnProcessEndsOnTheGamesQuitOrOnASignalOfItsOwn)
{
    struct Case
    {
        const char* name;
        bool quit; // the quit comes to the game; otherwise SIGTERM comes to the box's process
        int boxEndedBy;
    };
    const Case cases[] = {
        {"the game quits", true, SIGKILL},
        {"the box's process is told to end", false, SIGTERM},
    };
    plat::ClearQuitRequest();
    plat::WatchUnansweredQuit(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                plat::InstallQuitSignals();
                // A job of the script that started the game.
                const pid_t job = sChildren[0] = Waiting();
                plat::BeginBoxWait();
                const pid_t box = sChildren[1] = Waiting();
                if (c.quit)
                    std::raise(SIGTERM);
                else
                    kill(box, SIGTERM);
                int status = 0;
                if (!Ended(box, &status))
                    Fail("the box's process did not end");
                if (!plat::EndBoxWait())
                    Fail("the box's process was not noticed");
                if (!WIFSIGNALED(status) || WTERMSIG(status) != c.boxEndedBy)
                    Fail("the box's process ended otherwise");
                if (waitpid(job, &status, WNOHANG) != 0)
                    Fail("the script's job ended too");
                if (plat::QuitRequested() != c.quit)
                    Fail("the game's quit request is not what was asked");
                kill(job, SIGKILL);
                _exit(7);
            },
            ::testing::ExitedWithCode(7), "");
    }
}

// Under nohup, or as a script's background job, a game starts with SIGHUP or SIGINT ignored
// and keeps ignoring it, as programs do; the other signals still quit, SIGTERM always.
TEST(ProcessDeathTest, ASignalIgnoredWhenTheGameStartedStaysIgnored)
{
    struct Case
    {
        int ignoredAtStart;
        int sent;
        bool quits;
    };
    const Case cases[] = {
        {SIGHUP, SIGHUP, false}, {SIGHUP, SIGINT, true},   {SIGHUP, SIGTERM, true},
        {SIGINT, SIGINT, false}, {SIGTERM, SIGTERM, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ignoredAtStart) + " ignored, " + std::to_string(c.sent) + " sent");
        EXPECT_EXIT(
            {
                for (int signal : {SIGINT, SIGTERM, SIGHUP})
                    std::signal(signal, signal == c.ignoredAtStart ? SIG_IGN : SIG_DFL);
                plat::ClearQuitRequest();
                plat::InstallQuitSignals();
                std::raise(c.sent);
                _exit(plat::QuitRequested() ? 7 : 8);
            },
            ::testing::ExitedWithCode(c.quits ? 7 : 8), "");
    }
}
