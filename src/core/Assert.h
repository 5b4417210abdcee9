// NOX_ASSERT: the assertion idiom of the whole program, kept in both builds.
//
// A failed condition shows a message box (caption "Error", the condition's source text,
// no owner window) and breaks into the debugger only when one is attached. Execution then
// continues, so every assertion is followed by the code's fallback:
//
//     NOX_ASSERT(index < count);
//     if (index >= count) return nullptr;
//
// Assertions do not write to the log. Tests install a hook that records them instead.
#pragma once

namespace nox
{
// Receives the failed condition's text; replaces the message box while installed.
typedef void (*AssertHook)(const char* condition, const char* file, int line);

void SetAssertHook(AssertHook hook);
AssertHook GetAssertHook();

void AssertFailed(const char* condition, const char* file, int line);
} // namespace nox

#define NOX_ASSERT(cond)                                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
            ::nox::AssertFailed(#cond, __FILE__, __LINE__);                                                            \
    } while (0)
