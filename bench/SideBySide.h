// Runs our implementation and Bullet's of the same work in turn, one iteration each per
// benchmark iteration, so both meet the same state of the machine. Each side is timed by
// the thread's processor time (time spent waiting for another process is not counted);
// the benchmark's time is ours. Counters: Bullet's time per iteration (bullet_us), ours
// divided by Bullet's (ratio) and our time per unit of work (ns_per_unit: per body, per
// ray).
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench
{
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

template <class Ours, class Theirs> void RunSideBySide(benchmark::State& state, double units, Ours ours, Theirs theirs)
{
    double oursSeconds = 0.0;
    double theirsSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        ours();
        const double middle = ThreadSeconds();
        theirs();
        const double end = ThreadSeconds();
        oursSeconds += middle - start;
        theirsSeconds += end - middle;
        state.SetIterationTime(middle - start);
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0)
        return;
    state.counters["bullet_us"] = theirsSeconds / iterations * 1e6;
    state.counters["ratio"] = theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0.0;
    state.counters["ns_per_unit"] = oursSeconds / iterations / units * 1e9;
}
} // namespace bench
