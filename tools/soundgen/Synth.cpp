/*
 * Synthesises tones, sweeps and noise into a buffer of doubles and converts the result to 16-bit
 * samples. The Add functions turn seconds into sample positions with Index, lengthen the buffer
 * with Grow and add to what is already there, so sounds may overlap. Tremolo changes whatever the
 * buffer holds when it runs, so sounds added later escape it. ToPcm comes last and rescales the
 * whole mix, which makes levels matter only relative to one another.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen
{
namespace
{
const double kPi = 3.14159265358979323846;

// `phase` counts cycles, not radians. The sine shapes start at 0 but Triangle starts at -1.
double WaveAt(Wave wave, double phase)
{
    const double x = 2.0 * kPi * phase;
    switch (wave)
    {
    case Wave::Triangle:
    {
        // The fraction of the cycle maps 0 to -1, 0.25 to 0, 0.5 to 1 and 0.75 back to 0.
        const double t = phase - std::floor(phase);
        return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
    }
    case Wave::Soft:
        return std::sin(x) + std::sin(3.0 * x) / 3.0 + std::sin(5.0 * x) / 5.0;
    case Wave::Sine:
    default:
        return std::sin(x);
    }
}

size_t Index(double seconds)
{
    // Rounds to the nearest sample, and a negative time becomes 0 before the cast to an unsigned
    // type.
    return static_cast<size_t>(std::max(0.0, std::floor(seconds * kRate + 0.5)));
}

void Grow(Samples& out, size_t end)
{
    if (out.size() < end)
        out.resize(end, 0.0);
}
} // namespace

Samples Silence(double seconds)
{
    return Samples(Index(seconds), 0.0);
}

void AddTone(Samples& out, double start, double length, double frequency, double level, Wave wave,
             Envelope envelope)
{
    const size_t first = Index(start);
    const size_t count = Index(length);
    Grow(out, first + count);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double gain = 1.0;
        if (envelope.attack > 0.0 && t < envelope.attack)
            gain = t / envelope.attack;
        // The lower of the two ramps wins, so a note shorter than attack plus release never
        // reaches full level.
        const double untilEnd = length - t;
        if (envelope.release > 0.0 && untilEnd < envelope.release)
            gain = std::min(gain, untilEnd / envelope.release);
        out[first + i] += level * gain * WaveAt(wave, frequency * t);
    }
}

void AddSweep(Samples& out, double start, double length, double from, double to, double level, double attack)
{
    const size_t first = Index(start);
    const size_t count = Index(length);
    Grow(out, first + count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double u = static_cast<double>(i) / static_cast<double>(count);
        const double t = static_cast<double>(i) / kRate;
        const double frequency = from * std::pow(to / from, u);
        // Phase is summed step by step because the frequency changes; frequency times t would bend
        // the pitch wrongly.
        phase += frequency / kRate;
        const double gain = attack > 0.0 && t < attack ? t / attack : 1.0 - u;
        out[first + i] += level * gain * std::sin(2.0 * kPi * phase);
    }
}

void AddNoise(Samples& out, double start, double length, double level, double smoothing, double decayPerSecond,
              u32 seed)
{
    const size_t first = Index(start);
    const size_t count = Index(length);
    Grow(out, first + count);
    u32 state = seed;
    double previous = 0.0;
    // Multiplied in once per sample, this factor compounds to `decayPerSecond` after kRate
    // samples.
    const double decayPerSample = std::pow(decayPerSecond, 1.0 / kRate);
    double gain = 1.0;
    for (size_t i = 0; i < count; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every system.
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        previous = smoothing * previous + (1.0 - smoothing) * white;
        // A few samples of fade-in keep the start free of a click.
        const double fadeIn = std::min(1.0, static_cast<double>(i) / 64.0);
        out[first + i] += level * gain * fadeIn * previous;
        gain *= decayPerSample;
    }
}

void Tremolo(Samples& out, double rate, double depth)
{
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        out[i] *= 1.0 - depth * 0.5 * (1.0 - std::cos(2.0 * kPi * rate * t));
    }
}

std::vector<s16> ToPcm(const Samples& in, double peak)
{
    double loudest = 0.0;
    for (double s : in)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer stays silent instead of dividing by zero.
    const double scale = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<s16> pcm(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        pcm[i] = static_cast<s16>(std::lround(in[i] * scale));
    return pcm;
}
} // namespace soundgen
