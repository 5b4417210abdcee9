/*
 * Raises SIGTRAP when the kernel's status file names a tracer, and does nothing when it names none
 * or cannot be read.
 */
#include "platform/Dialog.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace plat
{
namespace
{
bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // The number follows the ten characters of the tag; 0 means no tracer.
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}
} // namespace

void BreakIfDebuggerAttached()
{
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}
} // namespace plat
