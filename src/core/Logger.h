// The program's log: one stream, owned by the Logger singleton.
//
// A message is written as
//
//     NOX_LOG(2) << "Class::Method | what went wrong with " << name << std::endl;
//
// The level picks the sinks: 0 the log file only (progress), 1 the file and the console
// (the default; warnings), 2 the file, the console and an "Error" message box (errors),
// 3 only the on-screen debug text of the current step. After each message the level goes
// back to 1. The shipping build clamps every level to 0. A message holds at most 256
// characters; longer text is cut there and the line still ends.
//
// Main thread only, but for WriteLineToFile, which the quit watchdog's thread may call.
#pragma once

#include "core/Singleton.h"

#include <chrono>
#include <cstddef>
#include <fstream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace nox
{
enum LogLevel
{
    NOX_LOG_FILE = 0,
    NOX_LOG_CONSOLE = 1,
    NOX_LOG_ERROR = 2,
    NOX_LOG_DEBUG_TEXT = 3
};

// Receives level-2 messages in place of the message box while installed (tests).
typedef void (*LogBoxHook)(const std::string& text);
void SetLogBoxHook(LogBoxHook hook);

// Receives the on-screen debug text (level-3 messages) while installed; without one such
// messages go nowhere. The debug manager installs itself for as long as it exists.
typedef void (*DebugTextSink)(const std::string& text);
void SetDebugTextSink(DebugTextSink sink);

// Step lines follow a run step by step (where the rewind's playback stands, say) rather than
// tell of an event, and would drown a long run's events: they are written, to the log file
// only, while they are on. They are off unless SetStepLines turns them on, or, in the builds
// that have the test programs (NOX_TEST_HOOKS), for a whole run the environment variable
// NOX_STEP_LINES is set to anything but "" or "0" (read at the first question). Only tests
// that follow a run step by step turn them on; the game a player builds never reads the
// variable, so its log holds events only.
void SetStepLines(bool on);
bool StepLinesOn();

// `text` cut in its middle to at most `maxChars` characters, "..." standing for what is left
// out: a long file name named in a message leaves room in it for what is said about it.
std::string ShortenedForLog(const std::string& text, std::size_t maxChars = 96);

// The message `before` + `path` + `after`, fitted to one line of the log
// (LoggerStreamBuf::kMessageSize characters and the line feed): whole while it fits; else the
// path whole while it fits with `before`, and `after` (the reason) cut at its end; a path too
// long for that is cut in its middle, leaving `after` its room.
std::string LogLineWithPath(const std::string& before, const std::string& path, const std::string& after);

class LoggerStreamBuf : public std::streambuf
{
public:
    static constexpr int kMessageSize = 256;

    LoggerStreamBuf();
    ~LoggerStreamBuf() override;

    // Sends whatever is buffered at the level it was written with, then takes the new
    // level (clamped to the maximum).
    void SetLevel(int level);

    int GetLevel() const { return mLevel; }
    int GetMaxLevel() const { return mMaxLevel; }
    // The path of the log file, as opened.
    const std::string& GetFilePath() const { return mFilePath; }

    // Writes `line` and a line feed to the log file, from any thread, between two messages of
    // the main thread, never inside one (whatever the main thread has half written stays
    // where it is). False when the file stayed busy for longer than `wait`.
    bool WriteLineToFile(const std::string& line, std::chrono::milliseconds wait);

protected:
    int sync() override;
    int_type overflow(int_type c) override;

private:
    char mBuffer[kMessageSize + 1];
    int mLevel;
    int mMaxLevel;
    bool mTruncated;
    std::ofstream mFile;
    std::string mFilePath;
    // Held while the file is written.
    std::timed_mutex mFileLock;
};

class LoggerStream : public std::ostream
{
public:
    // Stream manipulator: `stream << LoggerStream::SetLevel(2)`.
    struct SetLevel
    {
        explicit SetLevel(int l) : level(l) {}
        int level;
    };

    LoggerStream();
    LoggerStreamBuf& Buffer() { return mBuf; }

private:
    LoggerStreamBuf mBuf;
};

std::ostream& operator<<(std::ostream& os, const LoggerStream::SetLevel& manip);

class Logger : public Singleton<Logger>
{
public:
    Logger();
    ~Logger() override;

    LoggerStream& GetStream() { return *mStream; }

private:
    LoggerStream* mStream;
};
} // namespace nox

#define NOX_LOG(level) (::nox::Logger::Instance()->GetStream() << ::nox::LoggerStream::SetLevel(level))
