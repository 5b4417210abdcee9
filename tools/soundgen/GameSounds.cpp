#include "GameSounds.h"

#include "Synth.h"

#include <cmath>

namespace soundgen
{
namespace
{
// Equal temperament from the MIDI note number (69 is A at 440 Hz).
double Note(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Cross-fades the last `overlap` seconds into the start and drops them, so the buffer
// loops without a seam.
Samples Loop(const Samples& in, double overlap)
{
    const size_t n = static_cast<size_t>(overlap * kRate);
    Samples out(in.begin(), in.end() - static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        const double w = static_cast<double>(i) / static_cast<double>(n);
        out[i] = out[i] * w + in[in.size() - n + i] * (1.0 - w);
    }
    return out;
}

const Envelope kPad = {0.25, 0.35};
const Envelope kPluck = {0.005, 0.25};
const Envelope kBell = {0.003, 0.55};
const Envelope kSteady = {0.0, 0.0};

// 100 beats per minute: two bars of four beats make a 4.8-second loop.
const double kBeat = 0.6;

Samples MenuMusic()
{
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 55, 64}, {55, 59, 62}}; // Am F C G
    Samples out = Silence(8 * kBeat);
    for (int c = 0; c < 4; ++c)
    {
        const double start = c * 2 * kBeat;
        for (int note : chords[c])
            AddTone(out, start, 2 * kBeat, Note(note), 0.12, Wave::Triangle, kPad);
        AddTone(out, start, 2 * kBeat, Note(chords[c][0] - 12), 0.18, Wave::Soft, kPad);
        for (int step = 0; step < 4; ++step)
        {
            const int note = chords[c][step % 3] + 12;
            AddTone(out, start + step * kBeat / 2, kBeat / 2, Note(note), 0.1, Wave::Sine, kPluck);
        }
    }
    return out;
}

// The level's ground layer: a slow pad over D minor and B flat, breathing with a tremolo
// of three cycles per loop.
Samples LayerBase()
{
    const int chords[2][3] = {{50, 53, 57}, {46, 50, 53}};
    Samples out = Silence(8 * kBeat);
    for (int c = 0; c < 2; ++c)
    {
        for (int note : chords[c])
            AddTone(out, c * 4 * kBeat, 4 * kBeat, Note(note), 0.15, Wave::Triangle, kPad);
        AddTone(out, c * 4 * kBeat, 4 * kBeat, Note(chords[c][0] - 12), 0.2, Wave::Sine, kPad);
    }
    Tremolo(out, 3.0 / (8 * kBeat), 0.3);
    return out;
}

// The loop heard while rewound time stands still: an open fifth held without attack,
// every tone and the slow swell a whole number of cycles over its 4.8 seconds, so it
// loops without a seam.
Samples PauseLoop()
{
    const double length = 8 * kBeat;
    Samples out = Silence(length);
    AddTone(out, 0.0, length, 147.5, 0.22, Wave::Sine, kSteady);
    AddTone(out, 0.0, length, 221.25, 0.14, Wave::Triangle, kSteady);
    AddTone(out, 0.0, length, 295.0, 0.08, Wave::Sine, kSteady);
    Tremolo(out, 2.0 / length, 0.5);
    return out;
}

// The level's second layer, on the same chords and tempo: sixteenth-note pulses and a
// soft tick on every beat.
Samples LayerPulse()
{
    const int chords[2][3] = {{62, 65, 69}, {58, 62, 65}};
    const double sixteenth = kBeat / 4;
    Samples out = Silence(8 * kBeat);
    for (int step = 0; step < 32; ++step)
    {
        const int* chord = chords[step < 16 ? 0 : 1];
        const int note = chord[(step * 2) % 3];
        AddTone(out, step * sixteenth, sixteenth, Note(note), step % 4 == 0 ? 0.16 : 0.1, Wave::Soft,
                Envelope{0.004, 0.12});
        if (step % 4 == 0)
            AddNoise(out, step * sixteenth, 0.05, 0.05, 0.2, 1e-6, 1000u + static_cast<u32>(step));
    }
    return out;
}

// A steady hum of whole cycles over 1.2 s, wavering five times a second.
Samples RewindBeam()
{
    Samples out = Silence(1.2);
    AddTone(out, 0.0, 1.2, 110.0, 0.3, Wave::Soft, kSteady);
    AddTone(out, 0.0, 1.2, 165.0, 0.15, Wave::Sine, kSteady);
    AddTone(out, 0.0, 1.2, 220.0, 0.1, Wave::Triangle, kSteady);
    Tremolo(out, 5.0, 0.4);
    return out;
}

Samples RewindBeamEngage()
{
    Samples out = Silence(0.5);
    AddSweep(out, 0.0, 0.45, 200.0, 1200.0, 0.5, 0.02);
    AddNoise(out, 0.0, 0.2, 0.15, 0.5, 1e-4, 7u);
    return out;
}

Samples TimeExplosion(double from, double to, double smoothing, u32 seed)
{
    Samples out = Silence(1.3);
    AddNoise(out, 0.0, 1.3, 0.6, smoothing, 0.02, seed);
    AddSweep(out, 0.0, 0.9, from, to, 0.5, 0.005);
    return out;
}

Samples Shimmer(double low, double high, double tremolo, double seconds)
{
    Samples out = Silence(seconds);
    AddTone(out, 0.0, seconds, low, 0.3, Wave::Sine, kSteady);
    AddTone(out, 0.0, seconds, high, 0.15, Wave::Sine, kSteady);
    Tremolo(out, tremolo, 0.6);
    return out;
}

Samples LevelGoal()
{
    const int notes[4] = {84, 88, 91, 96}; // C E G C
    Samples out = Silence(2.4);
    for (int i = 0; i < 4; ++i)
    {
        AddTone(out, i * 0.6, 0.6, Note(notes[i]), 0.3, Wave::Sine, kBell);
        AddTone(out, i * 0.6, 0.6, Note(notes[i]) * 2.0, 0.08, Wave::Sine, kBell);
    }
    return out;
}

Samples Impact()
{
    Samples out = Silence(0.3);
    AddNoise(out, 0.0, 0.3, 0.5, 0.9, 5e-4, 31u);
    AddSweep(out, 0.0, 0.25, 120.0, 50.0, 0.7, 0.002);
    return out;
}

// A box breaking: a sharp crack, splinters rattling after it and a low knock.
Samples Fracture()
{
    Samples out = Silence(0.5);
    AddNoise(out, 0.0, 0.08, 0.8, 0.2, 1e-4, 41u);
    AddNoise(out, 0.03, 0.45, 0.35, 0.75, 2e-3, 43u);
    AddSweep(out, 0.0, 0.2, 160.0, 55.0, 0.6, 0.001);
    return out;
}

Samples Rolling()
{
    Samples noise = Silence(1.2);
    AddNoise(noise, 0.0, 1.2, 0.6, 0.97, 1.0, 57u);
    Samples out = Loop(noise, 0.2);
    Tremolo(out, 8.0, 0.35);
    return out;
}

Samples UIEnter()
{
    Samples out = Silence(0.09);
    AddTone(out, 0.0, 0.09, 1200.0, 0.4, Wave::Sine, Envelope{0.005, 0.08});
    return out;
}

Samples UIClick()
{
    Samples out = Silence(0.05);
    AddNoise(out, 0.0, 0.05, 0.3, 0.3, 1e-6, 3u);
    AddTone(out, 0.0, 0.05, 2000.0, 0.3, Wave::Sine, Envelope{0.001, 0.045});
    return out;
}
} // namespace

std::vector<NamedSound> BuildGameSounds()
{
    return {
        {"blank.wav", ToPcm(Silence(0.05), 0.0)},
        {"BGM_MainMenu.wav", ToPcm(MenuMusic(), 0.7)},
        {"BGM_LayerBase.wav", ToPcm(LayerBase(), 0.6)},
        {"BGM_LayerPulse.wav", ToPcm(LayerPulse(), 0.6)},
        {"BGMPauseLoop.wav", ToPcm(PauseLoop(), 0.5)},
        {"RewindBeam.wav", ToPcm(RewindBeam(), 0.6)},
        {"RewindBeamEngage.wav", ToPcm(RewindBeamEngage(), 0.7)},
        {"TimeExplosion1.wav", ToPcm(TimeExplosion(300.0, 60.0, 0.85, 11u), 0.9)},
        {"TimeExplosion2.wav", ToPcm(TimeExplosion(900.0, 100.0, 0.7, 13u), 0.9)},
        {"TimeOrb.wav", ToPcm(Shimmer(880.0, 1320.0, 3.0, 2.0), 0.5)},
        {"TimeOrb2.wav", ToPcm(Shimmer(220.0, 330.0, 1.5, 2.0), 0.5)},
        {"LevelGoal.wav", ToPcm(LevelGoal(), 0.6)},
        {"Impact.wav", ToPcm(Impact(), 0.9)},
        {"Fracture.wav", ToPcm(Fracture(), 0.9)},
        {"Rolling.wav", ToPcm(Rolling(), 0.5)},
        {"UIEnter.wav", ToPcm(UIEnter(), 0.5)},
        {"UIClick.wav", ToPcm(UIClick(), 0.6)},
    };
}
} // namespace soundgen
