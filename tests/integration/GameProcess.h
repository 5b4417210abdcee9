// One run of a game program for the real-game tests: a profile and temporary folder of its
// own (where its log and save folder land), its output kept in files there, and waits that
// wake up when the run's folder changes or the process ends.
//
// A wait is bounded in the game's own time: the steps its main loop reports running (the
// run sets NOX_STEP_FILE to a file in its folder). It gives up once the game has run that
// many steps without what it waits for, or has run no step at all for kStalled of real
// time, which no start-up, level load or shutdown comes near: a hang, not a slow machine.
// A busy machine only makes a run slower, never a failure. The one bound in real seconds
// is the quit a termination signal asks for, which the game promises whatever it is doing.
#pragma once

#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "DisplaySupport.h"
#include "Programs.h"
#include "XRequests.h"

#include <tinyxml2.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test
{
// The settings of a "Save.xml" by element name; empty when it does not parse.
inline std::map<std::string, std::string> SettingsIn(const std::string& path)
{
    std::map<std::string, std::string> settings;
    const std::string text = ReadText(path);
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return settings;
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        settings[e->Name()] = e->GetText() ? e->GetText() : "";
    return settings;
}

// The level clock the game reached, from its last progress line; negative when missing.
inline float LevelClockAtExit(const std::string& log)
{
    const std::string prefix = "Main | Main loop ended at level clock ";
    for (const std::string& line : Lines(log))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stof(line.substr(prefix.size()));
    }
    return -1.0f;
}

class GameProcess
{
public:
    using Clock = std::chrono::steady_clock;
    // A count of the game's steps.
    using Step = long long;
    // The game's fixed step: sixty make a second of its own time.
    static constexpr Step kStepsPerSecond = 60;
    // How much of its own time the game has for what a wait waits for, unless the wait
    // says otherwise: a healthy run needs a fraction of it.
    static constexpr std::chrono::seconds kDeadline{150};
    // Real time in which a running game runs no step at all only when it hangs: the
    // sanitizer build on a machine loaded to four times its cores starts, loads a level or
    // shuts down in a fraction of it.
    static constexpr std::chrono::seconds kStalled{240};
    // Real time in which the game quits after a termination signal: it runs no step once
    // signalled, so no bound in its own time can end that wait. A healthy quit takes
    // moments even in the sanitizer build on a loaded machine.
    static constexpr std::chrono::seconds kQuit{60};

    // The run's folder: `name` under the tests' scratch folder, or an absolute path as it
    // stands. It is created when missing and keeps what an earlier run of it left, except
    // that run's log; Clear empties it.
    explicit GameProcess(const std::string& name, std::string program = NOX_GAME_BINARY,
                         std::vector<std::string> arguments = {})
        : mFolder(name.empty() || name[0] != '/' ? ScratchFolder() + "/" + name : name),
          mProgram(std::move(program)), mArguments(std::move(arguments))
    {
        std::filesystem::create_directories(mFolder);
        mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mWatch >= 0)
            inotify_add_watch(mWatch, mFolder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE);
    }

    ~GameProcess()
    {
        if (mPid > 0 && !Exited())
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, &mStatus, 0);
        }
        if (mPidFd >= 0)
            close(mPidFd);
        if (mWatch >= 0)
            close(mWatch);
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Empties the run's folder; before Start.
    void Clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

    // Sets (or with no value unsets) a variable of the game's environment, after the
    // defaults (profile, temporary folder, no blocking boxes); before Start.
    void SetEnv(const std::string& name, std::optional<std::string> value)
    {
        mEnvironment.emplace_back(name, std::move(value));
    }
    // The game's boxes become real windows that wait for an answer.
    void AllowBoxes() { SetEnv("NOX_NONINTERACTIVE", std::nullopt); }
    void SetWorkingDirectory(std::string folder) { mWorkingDirectory = std::move(folder); }
    // The game starts with `signal` ignored, as under nohup (SIGHUP) or as a script's
    // background job (SIGINT); before Start.
    void IgnoreAtStart(int signal) { mIgnored.push_back(signal); }
    // Runs another program (a test launcher) instead; before Start.
    void SetProgram(std::string program, std::vector<std::string> arguments = {})
    {
        mProgram = std::move(program);
        mArguments = std::move(arguments);
    }

    bool Start()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder, ignored))
            if (entry.path().filename().string().compare(0, 7, "NOXLog_") == 0)
                std::filesystem::remove(entry.path(), ignored);
        // The count of an earlier run of this folder is not this run's.
        std::filesystem::remove(StepFile(), ignored);
        if (mPidFd >= 0)
            close(mPidFd);
        mPidFd = -1;
        mExited = false;
        mStatus = 0;

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(mProgram.c_str()));
        for (std::string& argument : mArguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string out = mFolder + "/stdout.txt";
        const std::string err = mFolder + "/stderr.txt";
        mPid = fork();
        if (mPid == 0)
        {
            setenv("USERPROFILE", mFolder.c_str(), 1);
            setenv("TMPDIR", mFolder.c_str(), 1);
            setenv("NOX_NONINTERACTIVE", "1", 1);
            setenv("NOX_STEP_FILE", StepFile().c_str(), 1);
            for (const auto& variable : mEnvironment)
            {
                if (variable.second)
                    setenv(variable.first.c_str(), variable.second->c_str(), 1);
                else
                    unsetenv(variable.first.c_str());
            }
            if (!mWorkingDirectory.empty() && chdir(mWorkingDirectory.c_str()) != 0)
                _exit(126);
            for (int signal : mIgnored)
                std::signal(signal, SIG_IGN);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(outFd, 1);
            dup2(errFd, 2);
            execv(mProgram.c_str(), argv.data());
            _exit(127);
        }
        if (mPid < 0)
            return false;
        mPidFd = static_cast<int>(syscall(SYS_pidfd_open, mPid, 0));
        return true;
    }

    // ---- What the run wrote ----
    const std::string& Folder() const { return mFolder; }
    std::string LogText() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder, ignored))
            if (entry.path().filename().string().compare(0, 7, "NOXLog_") == 0)
                return ReadText(entry.path().string());
        return std::string();
    }
    // How often `text` stands anywhere in the log.
    size_t Count(const std::string& text) const { return test::Count(LogText(), text); }
    bool LogContains(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    // Lines of the log that start with `prefix`.
    size_t LinesStarting(const std::string& prefix) const
    {
        return LinesStartingWith(Lines(LogText()), prefix).size();
    }
    // A whole line, or with `whole` false a line that starts with `line`.
    bool LogHas(const std::string& line, bool whole = true) const
    {
        for (const std::string& l : Lines(LogText()))
            if (whole ? l == line : l.compare(0, line.size(), line) == 0)
                return true;
        return false;
    }
    std::string StdoutText() const { return ReadText(mFolder + "/stdout.txt"); }
    std::string StderrText() const { return ReadText(mFolder + "/stderr.txt"); }

    std::string SaveFolder() const { return mFolder + "/My Documents/Orlith/GlimmerWake/"; }
    std::string SettingsPath() const { return SaveFolder() + "Save.xml"; }
    std::string Settings() const { return ReadText(SettingsPath()); }
    // Settings as a previous run left them.
    void StoreSettings(const std::string& text) const
    {
        std::filesystem::create_directories(SaveFolder());
        std::ofstream(SettingsPath()) << text;
    }

    // Keeps what the screen shows as <name>.png (when ImageMagick is there to write it) in
    // the folder NOX_SCREENSHOTS names, or else in the run's folder.
    void Screenshot(const std::string& name) const
    {
        const char* kept = std::getenv("NOX_SCREENSHOTS");
        const std::string folder = kept && *kept ? kept : mFolder;
        Shell("import -window root '" + folder + "/" + name + ".png'");
    }

    // ---- The game's own time ----
    // The steps the game has run, as it last reported them (a few times a second); 0
    // before its first report.
    Step Steps() const
    {
        const std::string text = ReadText(StepFile());
        return text.empty() ? 0 : std::atoll(text.c_str());
    }
    // A span of the game's own time in its steps; at least one.
    static Step StepsIn(Clock::duration span)
    {
        const Step steps = std::chrono::duration_cast<std::chrono::milliseconds>(span).count() * kStepsPerSecond / 1000;
        return steps > 0 ? steps : 1;
    }
    // The step `span` of the game's own time after the last one it reported: the deadline
    // of a loop of several waits (each of which gives up when the game hangs).
    Step StepAfter(Clock::duration span) const { return Steps() + StepsIn(span); }
    // The game has run to `step`, or ended.
    bool Passed(Step step) { return Exited() || Steps() >= step; }

    // ---- Waiting ----
    // Waits until `done` holds, checking whenever the run's folder changes and at least every
    // 50 ms (for what the screen shows), or the game has ended, or it has run `within` of
    // its own time, or it has hung, or what ends every wait holds (see EndWaitsWhen).
    bool WaitFor(const std::function<bool()>& done, Clock::duration within = kDeadline)
    {
        Progress progress(*this, StepsIn(within));
        while (!done())
        {
            if (Exited() || !progress.Continues() || WaitsEnded())
                return done();
            WaitForChange(50);
        }
        return true;
    }
    // From now on every wait also ends, unmet, once `ended` holds (a death on a stretch of a
    // level that the route plays again after a rewind); nothing ends them early again.
    void EndWaitsWhen(std::function<bool()> ended) { mWaitsEnd = std::move(ended); }
    // Whether what ends every wait holds.
    bool WaitsEnded() const { return mWaitsEnd && mWaitsEnd(); }
    // Waits until the log holds `text` at least `count` times.
    bool WaitForLog(const std::string& text, size_t count = 1)
    {
        return WaitFor([&] { return Count(text) >= count; });
    }
    // Waits until the log has `count` lines starting with `prefix`.
    bool WaitForLine(const std::string& prefix, size_t count = 1)
    {
        return WaitFor([&] { return LinesStarting(prefix) >= count; });
    }
    // Waits until `line` is in the log; with `whole` false a line starting with it will do.
    bool WaitForLogLine(const std::string& line, bool whole = true)
    {
        return WaitFor([&] { return LogHas(line, whole); });
    }
    // Lets the game run for about that much of its own time (at least until its next report
    // of its steps, which it makes after a frame); false if it ended or hung meanwhile, or
    // what ends every wait came.
    bool RunFor(int milliseconds)
    {
        Progress progress(*this, StepsIn(std::chrono::milliseconds(milliseconds)));
        while (!Exited() && !WaitsEnded())
        {
            if (!progress.Continues())
                return !progress.Stalled() && !Exited();
            WaitForChange(50);
        }
        return false;
    }
    // Waits until the game ends; `nudge` runs between waits (a repeated key press). False
    // when it has run `within` of its own time meanwhile, or hung.
    bool WaitForExit(const std::function<void()>& nudge = nullptr, Clock::duration within = kDeadline)
    {
        Progress progress(*this, StepsIn(within));
        while (!Exited() && progress.Continues())
        {
            if (nudge)
                nudge();
            WaitForProcess(1000);
        }
        return Exited();
    }
    // Waits until the game ends, at most `realTime` of the machine's own seconds: for the
    // quit the game promises within seconds of a termination signal, whatever it is doing.
    bool WaitForQuit(Clock::duration realTime)
    {
        const Clock::time_point end = Clock::now() + realTime;
        while (!Exited() && Clock::now() < end)
            WaitForProcess(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count() + 1));
        return Exited();
    }

    // ---- The process ----
    bool Exited()
    {
        if (!mExited && mPid > 0 && waitpid(mPid, &mStatus, WNOHANG) == mPid)
            mExited = true;
        return mExited;
    }
    // The process id of the run; the game's own, also when a script started it by `exec`.
    pid_t Pid() const { return mPid; }
    // The exit code, or -1 when the process did not exit normally.
    int ExitCode() const { return mExited && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1; }
    void Signal(int signal) const
    {
        if (mPid > 0)
            kill(mPid, signal);
    }
    // Asks the game to end as a closed terminal would and waits for its exit code (-1 when
    // it did not exit normally within kQuit).
    int Stop()
    {
        if (!Exited())
            Signal(SIGTERM);
        WaitForQuit(kQuit);
        return ExitCode();
    }

    // The X id of this run's own window (found by the process id the window carries, so a
    // window an earlier run left behind for a moment is never taken for it); empty when it
    // has none within `within` of the game's time.
    std::string WindowId(Clock::duration within = kDeadline)
    {
        std::string id;
        WaitFor([&] { return !(id = GameWindowId(mPid)).empty(); }, within);
        return id;
    }

    // Gives this run's window the keyboard, as a window manager would, and waits until it has
    // it.
    bool GiveKeyboard()
    {
        const std::string id = WindowId();
        if (id.empty())
            return false;
        return WaitFor(
            [&]
            {
                if (FocusedWindowId() == id)
                    return true;
                FocusWindow(std::stoul(id));
                return false;
            });
    }

private:
    // How a wait stands: the steps the game ran since it began, and the real time since the
    // game last ran one.
    class Progress
    {
    public:
        Progress(GameProcess& run, Step steps)
            : mRun(run), mFirst(run.Steps()), mLast(mFirst), mLastAt(Clock::now()), mSteps(steps)
        {
        }
        // False once the game has run the wait's steps, or hung.
        bool Continues()
        {
            const Step now = mRun.Steps();
            if (now != mLast)
            {
                // A count that went back is a new process's (a restart within the wait).
                if (now < mLast)
                    mFirst = now;
                mLast = now;
                mLastAt = Clock::now();
            }
            if (now - mFirst >= mSteps)
                return false;
            if (!Stalled())
                return true;
            if (!mRun.Exited())
                std::cerr << "GameProcess: " << mRun.mFolder << ": the game ran no step for "
                          << std::chrono::duration_cast<std::chrono::seconds>(kStalled).count() << " s (at step "
                          << now << ")" << std::endl;
            return false;
        }
        bool Stalled() const { return Clock::now() - mLastAt >= kStalled; }

    private:
        GameProcess& mRun;
        Step mFirst;
        Step mLast;
        Clock::time_point mLastAt;
        Step mSteps;
    };

    std::string StepFile() const { return mFolder + "/steps"; }

    void WaitForChange(int milliseconds)
    {
        pollfd fds[2] = {{mWatch, POLLIN, 0}, {mPidFd, POLLIN, 0}};
        if (poll(fds, 2, milliseconds) > 0 && (fds[0].revents & POLLIN))
        {
            char buffer[4096];
            while (read(mWatch, buffer, sizeof(buffer)) > 0)
            {
            }
        }
    }

    void WaitForProcess(int milliseconds)
    {
        pollfd fd = {mPidFd, POLLIN, 0};
        poll(&fd, 1, milliseconds);
    }

    std::string mFolder;
    std::string mProgram;
    std::vector<std::string> mArguments;
    std::vector<std::pair<std::string, std::optional<std::string>>> mEnvironment;
    std::string mWorkingDirectory;
    std::vector<int> mIgnored;
    std::function<bool()> mWaitsEnd;
    pid_t mPid = -1;
    int mPidFd = -1;
    int mWatch = -1;
    bool mExited = false;
    int mStatus = 0;
};
} // namespace test
