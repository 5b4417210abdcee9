/*
 * Backs the shared helpers with one process-wide record, which the test main's hooks fill and the
 * box counters read, plus plain readers for files and the log. The last part is a scope guard on
 * the thread's capabilities: its constructor notes the effective sets and clears two rights, and
 * its destructor restores them only when that change succeeded.
 */
#include "support/TestSupport.h"

#include "core/Logger.h"
#include "nox/Config.h"

#include <fstream>
#include <sstream>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test
{
Recorded& Caught()
{
    static Recorded recorded;
    return recorded;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string SourcePath(const std::string& relative)
{
    return std::string(NOX_SOURCE_DIR) + "/" + relative;
}
std::string LogFile()
{
    return ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath());
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Moving on by one character, not by the length of the match, finds overlaps: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

int BoxesContaining(const std::string& text)
{
    int count = 0;
    for (const std::string& box : Caught().errorBoxes)
        count += box.find(text) != std::string::npos;
    return count;
}

std::size_t Boxes(std::size_t editorBoxes)
{
    return NOX_EDITOR ? editorBoxes : 0;
}

namespace
{
// The raw calls change the calling thread only, which is what a test wants.
bool Capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

FileModesBind::FileModesBind() : mEffective{0, 0}
{
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false))
        return;
    mEffective[0] = data[0].effective;
    mEffective[1] = data[1].effective;
    const unsigned int overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if ((data[0].effective & overrides) == 0)
        return;
    // Both rights have numbers below 32, so they sit in the first word. The permitted set stays as
    // it was, which is what lets the destructor raise them again.
    data[0].effective &= ~overrides;
    mChanged = Capabilities(data, true);
}

FileModesBind::~FileModesBind()
{
    if (!mChanged)
        return;
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false))
        return;
    data[0].effective = mEffective[0];
    data[1].effective = mEffective[1];
    Capabilities(data, true);
}
} // namespace test
