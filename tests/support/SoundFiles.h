// Sound files of known lengths for the sound tests and benchmarks: WAV tones, and a
// folder of sounds, sound descriptors and the archetypes the game's sounds need.
//
// Sounds are 22050 Hz and the tests step by 1/8 s, so positions on the null output are
// exact: "Once.xml" plays one second once, "Loop.xml" loops one second, both 3D.
#pragma once

#include "platform/AudioFile.h"
#include "platform/Files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace soundtest
{
const int kRate = 22050;
const float kStep = 0.125f;

// Writes a 16-bit WAV file of `frames` frames (a quiet square tone) at the native `path`.
inline bool WriteToneWav(const std::string& path, int sampleRate, int channels, int frames)
{
    std::vector<s16> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<s16>((i / static_cast<size_t>(channels)) % 40 < 20 ? 1000 : -1000);
    std::string bytes;
    return plat::EncodeWav(sampleRate, channels, samples, bytes) && plat::WriteFileAtomic(path, bytes);
}

struct Descriptor
{
    const char* name;
    const char* file;
    const char* stream;
    const char* loop;
    const char* type;
    const char* volume;
};

// The descriptors every sound test finds; "Missing.xml" is absent on purpose.
const Descriptor kDescriptors[] = {
    {"Once.xml", "once.wav", "false", "false", "3D", "1"},
    {"Loop.xml", "loop.wav", "false", "true", "3D", "1"},
    {"Quiet.xml", "once.wav", "false", "false", "2D", "0.3"},
    {"BGM_Theme.xml", "loop.wav", "true", "true", "2D", "0.5"},
    {"LevelGoalSFX.xml", "loop.wav", "false", "true", "3D", "1"},
    {"TimeOrbSFX.xml", "loop.wav", "false", "true", "3D", "1"},
    {"Footstep.xml", "loop.wav", "false", "true", "3D", "1"},
    {"Impact.xml", "once.wav", "false", "false", "3D", "1"},
    {"Rolling.xml", "loop.wav", "false", "true", "3D", "1"},
};

// Fills `world` (made when missing) with "assets/sounds/" (once.wav, loop.wav and a
// 100 ms blank.wav), the descriptors above and the archetypes "SoundObject.xml" (as the
// game has it), "Walker.xml" (a body) and "Ball.xml" (a body with collision sounds).
// False when a file could not be written.
inline bool WriteSoundWorld(const std::string& world)
{
    std::error_code error;
    for (const char* folder : {"/assets/sounds", "/assets/sounddescriptors", "/assets/objects"})
        std::filesystem::create_directories(world + folder, error);
    bool written = WriteToneWav(world + "/assets/sounds/once.wav", kRate, 1, kRate) &&
                   WriteToneWav(world + "/assets/sounds/loop.wav", kRate, 1, kRate) &&
                   WriteToneWav(world + "/assets/sounds/blank.wav", kRate, 1, kRate / 10);
    for (const Descriptor& d : kDescriptors)
        written = written && plat::WriteFileAtomic(world + "/assets/sounddescriptors/" + d.name,
                                                   std::string("<SoundDescriptor><Filename>") + d.file +
                                                       "</Filename><Stream>" + d.stream + "</Stream><Loop>" + d.loop +
                                                       "</Loop><Type>" + d.type + "</Type><Volume>" + d.volume +
                                                       "</Volume></SoundDescriptor>");
    const std::string objects = world + "/assets/objects/";
    return written &&
           plat::WriteFileAtomic(objects + "SoundObject.xml",
                                 "<Object><Type>GAME_GOT_CAN_REWIND</Type>"
                                 "<Component Type=\"GAME_CT_SOUNDREWIND\"/></Object>") &&
           plat::WriteFileAtomic(objects + "Walker.xml", "<Object><Component Type=\"NOX_CT_PHYSICS\"/></Object>") &&
           plat::WriteFileAtomic(objects + "Ball.xml",
                                 "<Object><Component Type=\"NOX_CT_PHYSICS\"/><Component Type=\"GAME_CT_SFXEFFECT\">"
                                 "<AirTime>0.5</AirTime><SpeedTime>4</SpeedTime><ImpactSFX>Impact.xml</ImpactSFX>"
                                 "<MovingSFX>Rolling.xml</MovingSFX></Component></Object>");
}
} // namespace soundtest
