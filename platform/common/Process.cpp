#include "platform/Process.h"

#include "platform/Files.h"

#include <algorithm>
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
#include <vector>

namespace plat
{
namespace
{
// Written by the signal handler, which may only touch lock-free atomics.
std::atomic<int> sQuitRequested{0};
// The signal that asked for the quit: the first one, whatever follows it.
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
// The thread the watchdog follows, and its processor clock when the system has one for it.
std::atomic<long> sMainThread{0};
std::atomic<clockid_t> sMainClock{0};
std::atomic<bool> sMainClockKnown{false};
std::atomic<unsigned long> sSignsOfLife{0};

// The thread that shows a box waiting for an answer; 0 when none does.
std::atomic<long> sBoxThread{0};
// On the thread that shows the box, while it waits: the process it forks is the box's own.
thread_local bool tInBoxWait = false;
// That thread's signal mask before its fork: the quit signals wait, blocked, until the box's
// process has its own way of taking them (see InTheChild).
thread_local sigset_t tMaskBeforeFork;

// The part of the grace period that the main thread, and the threads that draw for it, must
// spend on the processor to count as alive: a hundredth, 50 ms of the game's five seconds. A
// machine loaded far past its cores gives a working thread many times more than that.
constexpr long long kBusyShare = 100;
// How often the watchdog looks while it follows a quit.
constexpr long kLookIntervalNs = 100L * 1000 * 1000;
// The most quiet time one look adds: twice the interval between looks. A longer gap between
// two looks means the watchdog did not run either (the process was stopped, or the machine
// gave it no processor), and a stretch in which nothing of the game ran says nothing of the
// main thread.
constexpr long long kMostQuietPerLookNs = 2LL * kLookIntervalNs;

// The handlers' signals, and the two of them that a game started with them ignored (nohup,
// a script's background job) keeps ignoring, as programs do.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool KeepsIgnoring(int signal)
{
    return signal == SIGINT || signal == SIGHUP;
}

void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    sSignal.compare_exchange_strong(none, signal);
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

long ThisThread()
{
    return static_cast<long>(syscall(SYS_gettid));
}

// What the watchdog sees of the main thread and of the threads that draw for it. Mesa's
// software renderer rasterises on threads of its own ("llvmpipe-0", ...) while the main
// thread waits for them in a draw, a swap or the context's teardown and uses none itself.
// Other threads (sound mixing, say) run whether the main thread answers or not, and do not
// count.
struct FollowedThreads
{
    // Processor time of the drawing threads.
    long long drawingNs = 0;
    // The main thread or a drawing thread is ready to run and waits for a processor, or waits
    // for the disk: on a machine loaded far past its cores that can last longer than the
    // grace period, and such a thread is slow, not stuck.
    bool waitingForTheMachine = false;
};

FollowedThreads LookAtFollowedThreads(long mainThread)
{
    FollowedThreads seen;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    long long ticks = 0;
    for (const std::string& thread : ListFolder("/proc/self/task", "*"))
    {
        const std::string task = "/proc/self/task/" + thread;
        const bool main = std::atol(thread.c_str()) == mainThread;
        std::string name;
        if (!main && (!ReadFile(task + "/comm", name) || name.compare(0, 9, "llvmpipe-") != 0))
            continue;
        // After the name in parentheses: the state, then ten fields, then user and system time.
        std::string stat;
        if (!ReadFile(task + "/stat", stat))
            continue;
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string state;
        fields >> state;
        if (state == "R" || state == "D")
            seen.waitingForTheMachine = true;
        if (main)
            continue;
        std::string skipped;
        for (int field = 4; field < 14; ++field)
            fields >> skipped;
        long long user = 0;
        long long system = 0;
        if (fields >> user >> system)
            ticks += user + system;
    }
    seen.drawingNs = ticksPerSecond > 0 ? ticks * (1000000000LL / ticksPerSecond) : 0;
    return seen;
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

// The box's own process: SDL shows its X11 boxes from a process it forks on the box's thread,
// and waits for that process to end. Held as a pidfd, so that a quit ends that process and no
// other, also once it has ended and its number has gone to another. -1 when there is none.
pthread_mutex_t sBoxLock = PTHREAD_MUTEX_INITIALIZER;
int sBoxProcess = -1;
bool sBoxProcessBegan = false;
// The children the box's thread had when the box began to wait: the one that is new after
// the thread's fork is the box's. A game started by `exec` from a script has that script's
// background jobs among its children, and they are none of the box's business.
std::vector<long> sChildrenBefore;

// The processes `thread` has started.
std::vector<long> ChildrenOf(long thread)
{
    std::vector<long> children;
    std::string list;
    if (!ReadFile("/proc/self/task/" + std::to_string(thread) + "/children", list))
        return children;
    std::istringstream numbers(list);
    for (long child = 0; numbers >> child;)
        children.push_back(child);
    return children;
}

// Before a fork: a fork of the box's thread while it waits starts the box's own process, which
// must not take a quit signal with the game's handler.
void BeforeFork()
{
    if (!tInBoxWait)
        return;
    sigset_t quit;
    sigemptyset(&quit);
    for (int signal : kQuitSignals)
        sigaddset(&quit, signal);
    pthread_sigmask(SIG_BLOCK, &quit, &tMaskBeforeFork);
}

// After a fork, in the parent: a fork of the box's thread while it waits started the box's
// own process, the child it did not have before.
void NoteBoxProcess()
{
    if (!tInBoxWait)
        return;
    pthread_sigmask(SIG_SETMASK, &tMaskBeforeFork, nullptr);
    for (long child : ChildrenOf(ThisThread()))
    {
        if (std::find(sChildrenBefore.begin(), sChildrenBefore.end(), child) != sChildrenBefore.end())
            continue;
        // Not yet waited for, so the number still names the box's process.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(child), 0));
        pthread_mutex_lock(&sBoxLock);
        if (sBoxProcess >= 0)
            close(sBoxProcess);
        sBoxProcess = pidfd;
        sBoxProcessBegan = true;
        pthread_mutex_unlock(&sBoxLock);
        Wake();
        return;
    }
}

// Ends the box's own process: the box thread's wait then ends with no answer, and it goes on.
void EndWaitingBox()
{
    pthread_mutex_lock(&sBoxLock);
    if (sBoxProcess >= 0)
        syscall(SYS_pidfd_send_signal, sBoxProcess, SIGKILL, nullptr, 0);
    pthread_mutex_unlock(&sBoxLock);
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

// Follows every quit request until the main thread answers it, or replaces the main thread
// once it has been quiet for the grace period: no sign of life, no processor time of its own
// or of the threads that draw for it, and none of them waiting for the machine.
void* Watch(void*)
{
    bool following = false;
    unsigned long signs = 0;
    long long busyAt = 0;
    long long lookedAt = 0;
    long long quietNs = 0;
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
        const FollowedThreads seen = LookAtFollowedThreads(sMainThread.load());
        const long long mainNs = sMainClockKnown.load() ? NowNs(sMainClock.load()) : -1;
        const long long busy = (mainNs > 0 ? mainNs : 0) + seen.drawingNs;
        const unsigned long nowSigns = sSignsOfLife.load();
        const long long graceNs = sGraceMs.load() * 1000000LL;
        if (!following || nowSigns != signs || seen.waitingForTheMachine || busy - busyAt >= graceNs / kBusyShare)
        {
            following = true;
            signs = nowSigns;
            busyAt = busy;
            lookedAt = now;
            quietNs = 0;
            continue;
        }
        quietNs += std::min(now - lookedAt, kMostQuietPerLookNs);
        lookedAt = now;
        if (quietNs >= graceNs)
            ReplaceMainThread(hook, sGraceMs.load());
    }
    return nullptr;
}

// Main thread only, as InstallQuitSignals.
bool sWatchdogStarted = false;

// In a child forked from the game. It has none of the game's threads: a child that goes on
// running the game's code (a test's) starts a watchdog of its own. A child forked by a box's
// thread is the box's own process, where the game's handlers would only set a flag that
// nothing reads: a termination signal ends it as it ends any program, and the box goes
// unanswered.
void InTheChild()
{
    if (tInBoxWait)
    {
        for (int signal : kQuitSignals)
        {
            struct sigaction current = {};
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != &OnQuitSignal)
                continue;
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            sigaction(signal, &byDefault, nullptr);
        }
        // A signal that came since the fork now ends the box's process.
        pthread_sigmask(SIG_SETMASK, &tMaskBeforeFork, nullptr);
    }
    sWatchdogStarted = false;
    sWakeReady.store(false);
    sBoxThread.store(0);
    sBoxLock = PTHREAD_MUTEX_INITIALIZER;
    sBoxProcess = -1;
}

void StartWatchdog()
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, [] { pthread_atfork(&BeforeFork, &NoteBoxProcess, &InTheChild); });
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
    for (int signal : kQuitSignals)
    {
        struct sigaction inherited = {};
        if (KeepsIgnoring(signal) && sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

bool QuitRequested()
{
    sSignsOfLife.fetch_add(1, std::memory_order_relaxed);
    return sQuitRequested.load(std::memory_order_relaxed) != 0;
}

void ClearQuitRequest()
{
    sQuitRequested.store(0);
    sSignal.store(0);
}

void WatchUnansweredQuit(UnansweredQuitHook hook, int graceMs)
{
    clockid_t clock = 0;
    const bool known = hook && pthread_getcpuclockid(pthread_self(), &clock) == 0;
    sMainThread.store(ThisThread());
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
    const long thread = ThisThread();
    sChildrenBefore = ChildrenOf(thread);
    tInBoxWait = true;
    sBoxThread.store(thread);
    Wake();
}

bool EndBoxWait()
{
    tInBoxWait = false;
    sBoxThread.store(0);
    pthread_mutex_lock(&sBoxLock);
    if (sBoxProcess >= 0)
        close(sBoxProcess);
    sBoxProcess = -1;
    const bool began = sBoxProcessBegan;
    sBoxProcessBegan = false;
    pthread_mutex_unlock(&sBoxLock);
    return began;
}
} // namespace plat
