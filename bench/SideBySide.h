// Runs our implementation and Bullet's of the same work in turn, a batch of each per
// benchmark iteration, so both meet the same state of the machine. Each side is timed by
// the thread's processor time, so time spent waiting for another process is not counted;
// reading that clock costs microseconds here, so a batch should take a millisecond or
// more. The benchmark's time is that of our batch. Counters: our time per call (us),
// Bullet's (bullet_us), ours divided by Bullet's (ratio) and our time per unit of work
// (ns_per_unit: per body, per ray, per record).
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

template <class Ours, class Theirs>
void RunSideBySide(benchmark::State& state, double units, int batch, Ours ours, Theirs theirs)
{
    double oursSeconds = 0.0;
    double theirsSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (int i = 0; i < batch; ++i)
            ours();
        const double middle = ThreadSeconds();
        for (int i = 0; i < batch; ++i)
            theirs();
        const double end = ThreadSeconds();
        oursSeconds += middle - start;
        theirsSeconds += end - middle;
        state.SetIterationTime(middle - start);
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    if (calls == 0)
        return;
    state.counters["us"] = oursSeconds / calls * 1e6;
    state.counters["bullet_us"] = theirsSeconds / calls * 1e6;
    state.counters["ratio"] = theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0.0;
    state.counters["ns_per_unit"] = oursSeconds / calls / units * 1e9;
}
} // namespace bench
