/*
 * Reads time in nanoseconds from a clock that wall-clock changes don't move, and sleeps through
 * signals.
 */
#include "platform/Time.h"

#include <cerrno>
#include <ctime>

namespace plat
{
u64 Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}

u64 TickFrequency()
{
    return 1000000000ull;
}

void SleepMs(u32 milliseconds)
{
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // When a signal interrupts it, nanosleep leaves the unslept remainder in ts for the retry.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}
} // namespace plat
