#include "platform/Process.h"

#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat
{
namespace
{
// Written by the signal handler, which may only touch lock-free atomics.
std::atomic<int> sQuitRequested{0};
std::atomic<int> sSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes these");

// Wakes the watchdog: posted by the signal handler (sem_post may be called there), by the
// arming and by a box that begins to wait.
sem_t sWake;
std::atomic<bool> sWakeReady{false};

// Who writes the settings at the quit. Idle until one side claims it; never two.
enum QuitWriter
{
    kNoWriter,
    kMainThread, // the main thread's shutdown
    kWatchdog    // the watchdog, in place of a main thread that does not answer
};
std::atomic<int> sWriter{kNoWriter};

std::atomic<UnansweredQuitHook> sHook{nullptr};
std::atomic<int> sGraceMs{kQuitGraceMs};
// The main thread's processor clock, when the system has one for it.
std::atomic<clockid_t> sMainClock{0};
std::atomic<bool> sMainClockKnown{false};
std::atomic<unsigned long> sSignsOfLife{0};

// The thread that shows a box waiting for an answer; 0 when none does.
std::atomic<long> sBoxThread{0};

// The part of the grace period that the main thread, and the threads that draw for it, must
// spend on the processor to count as alive: a hundredth, 50 ms of the game's five seconds. A
// machine loaded far past its cores gives a working thread many times more than that.
constexpr long long kBusyShare = 100;
// How often the watchdog looks while it follows a quit.
constexpr long kLookIntervalNs = 100L * 1000 * 1000;

void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    sSignal.store(signal);
    sQuitRequested.store(1);
    if (sWakeReady.load())
        sem_post(&sWake);
    errno = savedErrno;
}

void Wake()
{
    if (sWakeReady.load())
        sem_post(&sWake);
}

long long NowNs(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return -1;
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Processor time of the threads that draw for the main thread. Mesa's software renderer
// rasterises on threads of its own ("llvmpipe-0", ...) while the main thread waits for them
// in a draw or a swap and uses none itself: on a machine loaded far past its cores one frame
// can take longer than the grace period that way. Other threads (sound mixing, say) run
// whether the main thread answers or not, and do not count.
long long DrawingThreadsNs()
{
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    long long ticks = 0;
    for (const std::string& thread : ListFolder("/proc/self/task", "*"))
    {
        const std::string task = "/proc/self/task/" + thread;
        std::string name;
        if (!ReadFile(task + "/comm", name) || name.compare(0, 9, "llvmpipe-") != 0)
            continue;
        // After the name in parentheses: state, then ten fields, then user and system time.
        std::string stat;
        if (!ReadFile(task + "/stat", stat))
            continue;
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string skipped;
        for (int field = 3; field < 14; ++field)
            fields >> skipped;
        long long user = 0;
        long long system = 0;
        if (fields >> user >> system)
            ticks += user + system;
    }
    return ticksPerSecond > 0 ? ticks * (1000000000LL / ticksPerSecond) : 0;
}

// Waits for a wake-up, at most `ns` when positive.
void WaitForWake(long ns)
{
    if (ns <= 0)
    {
        while (sem_wait(&sWake) != 0 && errno == EINTR)
        {
        }
        return;
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += ns;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    while (sem_clockwait(&sWake, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR)
    {
    }
}

// Ends the processes the box's thread started: SDL's X11 box runs in one and the thread
// waits for it to end. Its answer is then no answer, and the thread goes on.
void EndWaitingBox()
{
    const long thread = sBoxThread.load();
    if (thread == 0)
        return;
    std::string children;
    if (!ReadFile("/proc/self/task/" + std::to_string(thread) + "/children", children))
        return;
    std::istringstream list(children);
    for (long child = 0; list >> child;)
    {
        if (child > 0)
            kill(static_cast<pid_t>(child), SIGKILL);
    }
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a termination signal";
    }
}

// Writes `line` to standard error unless that would block for long (a pipe nobody reads).
void WriteToStandardError(std::string line)
{
    line += '\n';
    pollfd fd = {STDERR_FILENO, POLLOUT, 0};
    if (poll(&fd, 1, 1000) <= 0 || (fd.revents & POLLOUT) == 0)
        return;
    for (size_t written = 0; written < line.size();)
    {
        const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<size_t>(n);
    }
}

// Takes the quit's writing from a main thread that does not answer, and ends the process.
void ReplaceMainThread(UnansweredQuitHook hook, int graceMs)
{
    int expected = kNoWriter;
    if (!sWriter.compare_exchange_strong(expected, kWatchdog))
        return;
    const int signal = sSignal.load();
    const int status = 128 + (signal > 0 ? signal : SIGTERM);
    const std::string grace =
        graceMs % 1000 == 0 ? std::to_string(graceMs / 1000) + " s" : std::to_string(graceMs) + " ms";
    const std::string reason =
        std::string("The main thread did not answer ") + SignalName(signal) + " within " + grace +
        " (it waits on something that does not come); the game ends at once, with status " + std::to_string(status);
    WriteToStandardError(hook(reason));
    // Nothing of the main thread's may run now: no exit handlers, no static destructors.
    _exit(status);
}

// Follows every quit request until the main thread answers it, or replaces the main thread.
void* Watch(void*)
{
    bool following = false;
    unsigned long signs = 0;
    long long busyAt = 0;
    long long quietSince = 0;
    for (;;)
    {
        WaitForWake(following ? kLookIntervalNs : 0);
        if (sQuitRequested.load() == 0)
        {
            following = false;
            continue;
        }
        EndWaitingBox();
        const UnansweredQuitHook hook = sHook.load();
        const bool armed = hook != nullptr && sWriter.load() == kNoWriter;
        if (!armed)
        {
            // Only a box can still be waiting for its end; nothing else to follow.
            following = sBoxThread.load() != 0;
            continue;
        }
        const long long now = NowNs(CLOCK_MONOTONIC);
        const long long mainNs = sMainClockKnown.load() ? NowNs(sMainClock.load()) : -1;
        const long long busy = (mainNs > 0 ? mainNs : 0) + DrawingThreadsNs();
        const unsigned long nowSigns = sSignsOfLife.load();
        const int graceMs = sGraceMs.load();
        if (!following || nowSigns != signs || busy - busyAt >= graceMs * 1000000LL / kBusyShare)
        {
            following = true;
            signs = nowSigns;
            busyAt = busy;
            quietSince = now;
            continue;
        }
        if (now - quietSince >= static_cast<long long>(graceMs) * 1000000LL)
            ReplaceMainThread(hook, graceMs);
    }
    return nullptr;
}

// Main thread only, as InstallQuitSignals.
bool sWatchdogStarted = false;

// A child forked from the game has none of its threads: a child that goes on running the
// game's code (a test's) starts a watchdog of its own.
void ForgetWatchdogInChild()
{
    sWatchdogStarted = false;
    sWakeReady.store(false);
    sBoxThread.store(0);
}

void StartWatchdog()
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, [] { pthread_atfork(nullptr, nullptr, &ForgetWatchdogInChild); });
    if (sWatchdogStarted)
        return;
    sWatchdogStarted = true;
    if (sem_init(&sWake, 0, 0) != 0)
        return;
    sWakeReady.store(true);
    // The watchdog takes no signal: they go to the threads that run the game.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &Watch, nullptr) == 0)
        pthread_detach(thread);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
} // namespace

void InstallQuitSignals()
{
    StartWatchdog();

    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A signal that interrupts a blocking call lets the call go on; the flag is read later.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool QuitRequested()
{
    sSignsOfLife.fetch_add(1, std::memory_order_relaxed);
    return sQuitRequested.load(std::memory_order_relaxed) != 0;
}

void ClearQuitRequest()
{
    sQuitRequested.store(0);
}

void WatchUnansweredQuit(UnansweredQuitHook hook, int graceMs)
{
    clockid_t clock = 0;
    const bool known = hook && pthread_getcpuclockid(pthread_self(), &clock) == 0;
    sMainClock.store(clock);
    sMainClockKnown.store(known);
    sGraceMs.store(graceMs > 0 ? graceMs : kQuitGraceMs);
    // A new run of the engine in the same process (tests) starts with no writer, unless the
    // watchdog is ending the process already.
    int orderly = kMainThread;
    sWriter.compare_exchange_strong(orderly, kNoWriter);
    sHook.store(hook);
    Wake();
}

void ReportProgress()
{
    sSignsOfLife.fetch_add(1, std::memory_order_relaxed);
}

void ClaimQuitSave()
{
    int expected = kNoWriter;
    if (sWriter.compare_exchange_strong(expected, kMainThread) || expected == kMainThread)
        return;
    // The watchdog writes the settings and ends the process; the main thread touches nothing.
    for (;;)
        pause();
}

void BeginBoxWait()
{
    sBoxThread.store(static_cast<long>(syscall(SYS_gettid)));
    Wake();
}

void EndBoxWait()
{
    sBoxThread.store(0);
}
} // namespace plat
