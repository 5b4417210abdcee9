// Small deterministic synthesis for the game's sounds: tones with envelopes, sweeps and
// filtered noise added into a mono buffer of 22050 Hz samples in the range -1..1.
//
// Nothing here reads a clock or the process-wide random generator: noise comes from a
// seeded generator of its own, so every run gives the same samples.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace soundgen
{
const int kRate = 22050;

enum class Wave
{
    Sine,
    Triangle,
    Soft // a square softened to its first three odd harmonics
};

struct Envelope
{
    double attack;  // seconds to full level
    double release; // seconds from full level to silence at the end of the note
};

typedef std::vector<double> Samples;

Samples Silence(double seconds);

// Adds a note from `start` for `length` seconds; its level follows the envelope.
void AddTone(Samples& out, double start, double length, double frequency, double level, Wave wave,
             Envelope envelope);
// Adds a tone whose frequency glides exponentially from `from` to `to`, fading out
// linearly over its length after `attack` seconds.
void AddSweep(Samples& out, double start, double length, double from, double to, double level, double attack);
// Adds low-passed noise that decays by `decayPerSecond` (a factor per second, e.g. 0.01);
// `smoothing` 0..1 keeps more of the previous sample (darker noise).
void AddNoise(Samples& out, double start, double length, double level, double smoothing, double decayPerSecond,
              u32 seed);
// Multiplies the buffer by a tremolo of `rate` Hz and `depth` 0..1.
void Tremolo(Samples& out, double rate, double depth);

// 16-bit samples, scaled so that the loudest sample reaches `peak` (0..1) of full scale.
std::vector<s16> ToPcm(const Samples& in, double peak);
} // namespace soundgen
