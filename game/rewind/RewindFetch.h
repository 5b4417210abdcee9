// The rewind's walks over a step are bound by memory, not by work: each asks for the lines
// it will touch some items ahead. A prefetch changes nothing and never faults.
#pragma once

namespace rewindfetch
{
// Asks for `lines` cache lines from `at` (nothing for null); `write` when they are about
// to be written.
inline void Lines(const void* at, int lines, bool write)
{
    if (!at)
        return;
    const char* const line = static_cast<const char*>(at);
    for (int i = 0; i < lines; ++i)
    {
        if (write)
            __builtin_prefetch(line + 64 * i, 1, 3);
        else
            __builtin_prefetch(line + 64 * i, 0, 3);
    }
}
} // namespace rewindfetch
