// Helpers every test can use: recorded assertions and level-2 messages, and a fresh
// temporary profile folder per test process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test
{
struct Recorded
{
    std::vector<std::string> asserts;    // failed conditions, as written in the source
    std::vector<std::string> errorBoxes; // level-2 log messages
    void Clear()
    {
        asserts.clear();
        errorBoxes.clear();
    }
};

// What the hooks installed by the test main caught so far.
Recorded& Caught();

// The temporary folder this test process owns (USERPROFILE and TMPDIR point into it).
const std::string& ScratchFolder();

// Reads a whole file; empty when missing.
std::string ReadText(const std::string& path);

// The source tree, for fixtures.
std::string SourcePath(const std::string& relative);

// The engine's log file as written so far (every level).
std::string LogFile();

// The number of message boxes `editorBoxes` level-2 messages raise in this build: the
// shipping build writes every message to the log file only.
std::size_t Boxes(std::size_t editorBoxes);

// How many times `what` occurs in `text`, overlapping occurrences included.
std::size_t Count(const std::string& text, const std::string& what);

// How many level-2 messages caught so far contain `text`.
int BoxesContaining(const std::string& text);

// While one lives, file modes bind the calling thread as they bind an ordinary user, also
// when the tests run as root (CI does): the rights to read, write and search past the modes
// are set aside from the thread's effective capabilities, and given back at the end. A file
// of mode 000 then cannot be opened, a folder of mode 0555 not written into.
class FileModesBind
{
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;

private:
    unsigned int mEffective[2];
    bool mChanged = false;
};
} // namespace test
