/*
 * Prints engine message boxes and failed assertions to standard error and adds both to one
 * counter, a function-local static that starts at zero and is handed out by reference.
 */
#include "ToolErrors.h"

#include "core/Assert.h"
#include "core/Logger.h"

#include <cstdio>
#include <string>

namespace tools
{
namespace
{
void PrintBox(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    ++ErrorCount();
}

void PrintAssert(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    ++ErrorCount();
}
} // namespace

void CountEngineErrors()
{
    nox::SetLogBoxHook(&PrintBox);
    nox::SetAssertHook(&PrintAssert);
}

int& ErrorCount()
{
    static int errors = 0;
    return errors;
}
} // namespace tools
