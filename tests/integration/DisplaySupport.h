// What the tests that run on a real X display share: whether the display is usable, and
// shell commands (xdotool, xprop) to drive and inspect it.
#pragma once

#include "platform/Files.h"
#include "platform/WindowSystem.h"

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace test
{
// Why the display can't be used, or null when it can: a test skips with this reason.
inline const char* WhyNoDisplay()
{
    if (plat::GetEnv("DISPLAY").empty())
        return "no X display";
    int width = 0;
    int height = 0;
    if (!plat::GetDesktopSize(width, height))
        return "the display cannot be reached";
    return nullptr;
}

// Output of a shell command, or empty when it failed.
inline std::string Shell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    return pclose(pipe) == 0 ? output : std::string();
}
// The first line of a shell command's output, without its line end.
inline std::string FirstLine(const std::string& output)
{
    return output.substr(0, output.find('\n'));
}

// The id of the game window that process `pid` shows on this display, empty while it has
// none. The window carries its process id, so a window that an earlier run left up for a
// moment after its process ended is never taken for this run's.
inline std::string GameWindowId(pid_t pid)
{
    return FirstLine(Shell("xdotool search --all --pid " + std::to_string(pid) + " --name '^Glimmer Wake$'"));
}

// The id of the window that has the keyboard.
inline std::string FocusedWindowId()
{
    return FirstLine(Shell("xdotool getwindowfocus"));
}
} // namespace test
