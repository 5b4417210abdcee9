#include "core/Logger.h"

#include "core/Assert.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "nox/Config.h"

#include "platform/Dialog.h"
#include "platform/Files.h"

#include <cstdio>
#include <ctime>
#include <iostream>

namespace nox
{
namespace
{
LogBoxHook sBoxHook = nullptr;
DebugTextSink sDebugTextSink = nullptr;
// -1 until asked for (and, in the builds with the test programs, the environment read).
int sStepLines = -1;

// `text` cut at its end to at most `maxChars` characters, "..." standing for what is left out;
// nothing at all where there is no room for more than the dots.
std::string ShortenedAtEnd(const std::string& text, std::size_t maxChars)
{
    const std::size_t dots = 3;
    if (text.size() <= maxChars)
        return text;
    if (maxChars <= dots)
        return std::string();
    return text.substr(0, maxChars - dots) + "...";
}
} // namespace

void SetLogBoxHook(LogBoxHook hook)
{
    sBoxHook = hook;
}

void SetDebugTextSink(DebugTextSink sink)
{
    sDebugTextSink = sink;
}

std::string ShortenedForLog(const std::string& text, std::size_t maxChars)
{
    const std::size_t dots = 3;
    if (text.size() <= maxChars || maxChars <= dots + 1)
        return text;
    const std::size_t kept = maxChars - dots;
    // The end keeps the extension and the start the folder: the start takes the odd one.
    const std::size_t head = kept - kept / 2;
    return text.substr(0, head) + "..." + text.substr(text.size() - kept / 2);
}

std::string LogLineWithPath(const std::string& before, const std::string& path, const std::string& after)
{
    // The line feed that ends the message is not counted: the logger keeps it.
    const std::size_t room = static_cast<std::size_t>(LoggerStreamBuf::kMessageSize);
    if (before.size() + path.size() + after.size() <= room)
        return before + path + after;
    // The path whole, and as much of what follows as is left room for.
    if (before.size() + path.size() <= room)
        return before + path + ShortenedAtEnd(after, room - before.size() - path.size());
    // Too long for the line by itself: its middle goes, and what follows keeps its room.
    const std::size_t leastPath = 64;
    const std::size_t around = before.size() + after.size();
    return before + ShortenedForLog(path, around + leastPath < room ? room - around : leastPath) + after;
}

void SetStepLines(bool on)
{
    sStepLines = on ? 1 : 0;
}

bool StepLinesOn()
{
#if NOX_TEST_HOOKS
    if (sStepLines < 0)
    {
        const std::string value = plat::GetEnv("NOX_STEP_LINES");
        sStepLines = !value.empty() && value != "0" ? 1 : 0;
    }
#endif
    return sStepLines == 1;
}

LoggerStreamBuf::LoggerStreamBuf() : mLevel(0), mMaxLevel(NOX_EDITOR ? 3 : 0), mTruncated(false)
{
    setp(mBuffer, mBuffer + kMessageSize);

    char name[81];
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    if (std::strftime(name, sizeof(name), "NOXLog_%b_%d_%H%M.txt", &local) == 0)
        name[0] = '\0';
    mFilePath = PathManager::Instance()->GetPath(NOX_PATH_TEMP, name);
    mFile.open(plat::ToNativePath(mFilePath).c_str(), std::ios::out | std::ios::app);
    if (mFile.is_open())
    {
        char line[256];
        if (std::strftime(line, sizeof(line), "--- Log started on %a %d %b %Y %X ---\n", &local) == 0)
            line[0] = '\0';
        mFile << line << '\n';
        mFile.flush();
    }
}

LoggerStreamBuf::~LoggerStreamBuf()
{
    sync();
    mFile.close();
}

void LoggerStreamBuf::SetLevel(int level)
{
    if (pptr() != pbase())
        sync();
    mLevel = level < mMaxLevel ? level : mMaxLevel;
}

LoggerStreamBuf::int_type LoggerStreamBuf::overflow(int_type c)
{
    // The message buffer is full: the rest of the message is cut. Its line feed is kept
    // so the message still ends as a line.
    mTruncated = true;
    return traits_type::not_eof(c);
}

int LoggerStreamBuf::sync()
{
    const std::ptrdiff_t length = pptr() - pbase();
    if (length == 0 && !mTruncated)
        return 0;
    mBuffer[length] = '\0';
    std::string message(mBuffer, static_cast<size_t>(length));
    if (mTruncated && (message.empty() || message.back() != '\n'))
        message += '\n';

    if (mLevel == NOX_LOG_DEBUG_TEXT)
    {
        // The sink leaves with the debug manager, which at shutdown goes before the
        // logger: a pending level-3 message then has nowhere to go.
        if (sDebugTextSink)
            sDebugTextSink(message);
    }
    else
    {
        bool written = true;
        {
            std::lock_guard<std::timed_mutex> lock(mFileLock);
            if (mFile.good())
            {
                mFile << message;
                mFile.flush();
                written = mFile.good();
            }
        }
        NOX_ASSERT(written);
        if (mLevel >= NOX_LOG_CONSOLE)
        {
            std::fputs(message.c_str(), stdout);
            std::fflush(stdout);
        }
        if (mLevel >= NOX_LOG_ERROR)
        {
            if (sBoxHook)
                sBoxHook(message);
            else
                plat::ShowMessageBox("Error", message.c_str(),
                                     System::Exists() && System::Instance()->mWindow != nullptr);
        }
    }

    setp(mBuffer, mBuffer + kMessageSize);
    mTruncated = false;
    mLevel = NOX_LOG_CONSOLE < mMaxLevel ? NOX_LOG_CONSOLE : mMaxLevel;
    return 0;
}

bool LoggerStreamBuf::WriteLineToFile(const std::string& line, std::chrono::milliseconds wait)
{
    std::unique_lock<std::timed_mutex> lock(mFileLock, std::defer_lock);
    if (!lock.try_lock_for(wait))
        return false;
    if (!mFile.good())
        return false;
    mFile << line << '\n';
    mFile.flush();
    return mFile.good();
}

LoggerStream::LoggerStream() : std::ostream(nullptr)
{
    rdbuf(&mBuf);
}

std::ostream& operator<<(std::ostream& os, const LoggerStream::SetLevel& manip)
{
    if (LoggerStream* stream = dynamic_cast<LoggerStream*>(&os))
        stream->Buffer().SetLevel(manip.level);
    return os;
}

Logger::Logger() : mStream(new LoggerStream())
{
}

Logger::~Logger()
{
    delete mStream;
}
} // namespace nox
