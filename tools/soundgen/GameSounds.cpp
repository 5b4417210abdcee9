#include "GameSounds.h"

#include <cmath>

#include "Synth.h"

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

// The jingle of a completed level: a rising major arpeggio ringing out into its chord.
Samples Win()
{
    const int notes[5] = {72, 76, 79, 84, 88}; // C E G C E
    Samples out = Silence(2.2);
    for (int i = 0; i < 5; ++i)
    {
        AddTone(out, i * 0.12, 2.2 - i * 0.12, Note(notes[i]), 0.22, Wave::Sine, kBell);
        AddTone(out, i * 0.12, 0.3, Note(notes[i]) * 2.0, 0.06, Wave::Triangle, kPluck);
    }
    AddTone(out, 0.6, 1.6, Note(48), 0.2, Wave::Soft, kPad);
    return out;
}

// Wind over the levels: dark noise whose gusts swell twice over the loop.
Samples AmbienceWind()
{
    Samples noise = Silence(6.5);
    AddNoise(noise, 0.0, 6.5, 0.5, 0.985, 1.0, 91u);
    Samples out = Loop(noise, 0.5);
    Tremolo(out, 2.0 / 6.0, 0.5);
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

// A landing: a dull thud of dark noise over a falling tone, heavier and longer as the
// fall was longer.
Samples Landing(double weight, u32 seed)
{
    const double length = 0.18 + 0.2 * weight;
    Samples out = Silence(length);
    AddNoise(out, 0.0, length, 0.4 + 0.3 * weight, 0.85 + 0.1 * weight, 0.002, seed);
    AddSweep(out, 0.0, length, 140.0 - 50.0 * weight, 45.0, 0.5 + 0.3 * weight, 0.002);
    return out;
}

// One footstep on stone: a short scuff, each of the three a little different.
Samples Footstep(double pitch, u32 seed)
{
    Samples out = Silence(0.14);
    AddNoise(out, 0.0, 0.12, 0.45, 0.6, 1e-4, seed);
    AddSweep(out, 0.0, 0.08, 180.0 * pitch, 90.0 * pitch, 0.3, 0.001);
    return out;
}

// The take-off: a quick rising whoosh.
Samples Jump()
{
    Samples out = Silence(0.3);
    AddNoise(out, 0.0, 0.28, 0.35, 0.5, 0.05, 17u);
    AddSweep(out, 0.0, 0.25, 220.0, 660.0, 0.35, 0.01);
    return out;
}

// An enemy shot's hum while it flies: a buzzing loop of whole cycles over 0.5 s.
Samples Laser()
{
    Samples out = Silence(0.5);
    AddTone(out, 0.0, 0.5, 440.0, 0.25, Wave::Soft, kSteady);
    AddTone(out, 0.0, 0.5, 660.0, 0.12, Wave::Triangle, kSteady);
    Tremolo(out, 24.0, 0.5);
    return out;
}

// A dissolving door thins away: a rising shimmer over a breath of noise.
Samples DoorOpen()
{
    Samples out = Silence(0.8);
    AddSweep(out, 0.0, 0.75, 330.0, 990.0, 0.35, 0.05);
    AddSweep(out, 0.05, 0.7, 495.0, 1485.0, 0.2, 0.05);
    AddNoise(out, 0.0, 0.8, 0.15, 0.6, 0.05, 71u);
    return out;
}

// ...and gathers again: the shimmer falling.
Samples DoorClose()
{
    Samples out = Silence(0.8);
    AddSweep(out, 0.0, 0.75, 990.0, 330.0, 0.35, 0.05);
    AddSweep(out, 0.05, 0.7, 1485.0, 495.0, 0.2, 0.05);
    AddNoise(out, 0.0, 0.8, 0.15, 0.6, 0.05, 73u);
    return out;
}

// Stone grinding on stone while a door slides: dark noise over a low hum, wavering four
// times a second, looping.
Samples DoorSliding()
{
    Samples noise = Silence(1.2);
    AddNoise(noise, 0.0, 1.2, 0.6, 0.95, 1.0, 79u);
    Samples out = Loop(noise, 0.2);
    AddTone(out, 0.0, 1.0, 55.0, 0.25, Wave::Soft, kSteady);
    Tremolo(out, 4.0, 0.3);
    return out;
}

// A switch thrown: a click, then two rising blips.
Samples SwitchActivate()
{
    Samples out = Silence(0.3);
    AddNoise(out, 0.0, 0.03, 0.4, 0.2, 1e-6, 83u);
    AddTone(out, 0.03, 0.1, Note(76), 0.3, Wave::Sine, Envelope{0.003, 0.09});
    AddTone(out, 0.13, 0.15, Note(83), 0.3, Wave::Sine, Envelope{0.003, 0.14});
    return out;
}

// A devourer's bite: a dull thump and a gulp that falls away.
Samples GobbleObject()
{
    Samples out = Silence(0.6);
    AddNoise(out, 0.0, 0.12, 0.5, 0.9, 1e-4, 89u);
    AddSweep(out, 0.0, 0.2, 180.0, 60.0, 0.6, 0.004);
    AddSweep(out, 0.25, 0.3, 240.0, 90.0, 0.4, 0.01);
    return out;
}

// A devourer's breathing while it is about: a low growl rising and falling twice a loop.
Samples GobblerLoop()
{
    Samples out = Silence(1.6);
    AddTone(out, 0.0, 1.6, 73.75, 0.3, Wave::Soft, kSteady);
    AddTone(out, 0.0, 1.6, 110.0, 0.15, Wave::Triangle, kSteady);
    Tremolo(out, 2.0 / 1.6, 0.6);
    return out;
}

// A memory speaking: a voice-like line of gliding, humming syllables.
Samples MemoryVoice(const int* notes, int count, double syllable, u32 seed)
{
    Samples out = Silence(syllable * count + 0.4);
    for (int i = 0; i < count; ++i)
    {
        const double start = i * syllable;
        const double pitch = Note(notes[i]);
        AddSweep(out, start, syllable * 0.9, pitch, pitch * 0.94, 0.3, 0.04);
        AddTone(out, start, syllable * 0.9, pitch * 2.0, 0.08, Wave::Sine, Envelope{0.04, 0.2});
        AddTone(out, start, syllable * 0.9, pitch * 3.0, 0.05, Wave::Triangle, Envelope{0.04, 0.2});
        AddNoise(out, start, 0.04, 0.05, 0.3, 1e-3, seed + static_cast<u32>(i));
    }
    Tremolo(out, 5.5, 0.15);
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
// The two lines of the shattered memory: it breaks while the first plays and mends while
// the second does.
const int kMemoryLine[8] = {57, 60, 62, 60, 57, 55, 57, 52};
const int kMendLine[5] = {52, 55, 57, 60, 64};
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
        {"Win.wav", ToPcm(Win(), 0.8)},
        {"AmbienceWind.wav", ToPcm(AmbienceWind(), 0.35)},
        {"Impact.wav", ToPcm(Impact(), 0.9)},
        {"Fracture.wav", ToPcm(Fracture(), 0.9)},
        {"Rolling.wav", ToPcm(Rolling(), 0.5)},
        {"UIEnter.wav", ToPcm(UIEnter(), 0.5)},
        {"UIClick.wav", ToPcm(UIClick(), 0.6)},
        {"LandingLight.wav", ToPcm(Landing(0.0, 41u), 0.6)},
        {"LandingMedium.wav", ToPcm(Landing(0.5, 43u), 0.75)},
        {"LandingHeavy.wav", ToPcm(Landing(1.0, 47u), 0.9)},
        {"Run0.wav", ToPcm(Footstep(1.0, 51u), 0.5)},
        {"Run1.wav", ToPcm(Footstep(0.9, 53u), 0.5)},
        {"Run2.wav", ToPcm(Footstep(1.1, 59u), 0.5)},
        {"Jump.wav", ToPcm(Jump(), 0.6)},
        {"Laser.wav", ToPcm(Laser(), 0.5)},
        {"DoorOpen.wav", ToPcm(DoorOpen(), 0.7)},
        {"DoorClose.wav", ToPcm(DoorClose(), 0.7)},
        {"DoorSliding.wav", ToPcm(DoorSliding(), 0.5)},
        {"SwitchActivate.wav", ToPcm(SwitchActivate(), 0.7)},
        {"GobbleObject.wav", ToPcm(GobbleObject(), 0.8)},
        {"GobblerLoop.wav", ToPcm(GobblerLoop(), 0.5)},
        {"MemoryVoice.wav", ToPcm(MemoryVoice(kMemoryLine, 8, 0.42, 97u), 0.6)},
        {"MemoryMend.wav", ToPcm(MemoryVoice(kMendLine, 5, 0.5, 101u), 0.6)},
    };
}
} // namespace soundgen
