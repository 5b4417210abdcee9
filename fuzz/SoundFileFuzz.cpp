// Sound files through the audio layer, with the bounds the sound manager sets, on the null
// output (which reads only what a file is) and on OpenAL Soft's loopback renderer (which
// decodes it whole): any bytes are refused or made into a sound within the bounds, which
// then plays forwards and backwards without harm.
#include "FuzzSupport.h"

#include "audio/SoundManager.h"

#include "platform/Audio.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<plat::AudioSystem> gSystems[2];
const char* const kPath = "assets/sounds/fuzz.wav";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    std::filesystem::create_directories("assets/sounds");
    const plat::AudioOutputType outputs[2] = {plat::AudioOutputType::Null, plat::AudioOutputType::Loopback};
    for (int i = 0; i < 2; ++i)
    {
        gSystems[i].reset(new plat::AudioSystem());
        gSystems[i]->Init(4, outputs[i]);
        gSystems[i]->SetFileLimits(nox::SoundManager::FileLimits());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(kPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const plat::AudioFileLimits limits = nox::SoundManager::FileLimits();
    for (auto& system : gSystems)
    {
        for (plat::AudioMode mode : {plat::AUDIO_2D | plat::AUDIO_LOOP_NORMAL, plat::AUDIO_3D | plat::AUDIO_LOOP_OFF})
        {
            plat::AudioSound* sound = nullptr;
            if (system->CreateSound(kPath, mode, &sound) != plat::AudioResult::Ok)
            {
                fuzz::ExpectBound(sound == nullptr, "a refused sound is nothing");
                continue;
            }
            u32 length = 0;
            int channels = 0;
            float frequency = 0.0f;
            system->GetSoundLength(sound, &length);
            system->GetSoundChannels(sound, &channels);
            system->GetSoundFrequency(sound, &frequency);
            fuzz::ExpectBound(channels >= 1 && channels <= limits.maxChannels, "channels within the bound");
            fuzz::ExpectBound(frequency >= static_cast<float>(limits.minSampleRate) &&
                                  frequency <= static_cast<float>(limits.maxSampleRate),
                              "a sample rate within the bounds");
            fuzz::ExpectBound(static_cast<double>(length) / 1000.0 * frequency * channels <=
                                  static_cast<double>(limits.maxSamples) + frequency * channels,
                              "no longer than the bound");
            plat::ChannelHandle channel = 0;
            system->PlaySound(plat::ChannelIndex::Free, sound, &channel);
            system->SetPaused(channel, false);
            system->Update(1.0f / 60.0f);
            system->SetFrequency(channel, -frequency * 3.0f);
            system->Update(1.0f / 60.0f);
            system->ReleaseSound(sound);
        }
    }
    return 0;
}
