// soundgen: writes the project's original sounds into "assets/sounds/".
//
//     soundgen [root]
//
// `root` is the folder that holds "assets" (default: the current folder). Every sound is
// synthesised here and written as a 16-bit mono WAV file at 22050 Hz; a file whose bytes
// would not change is left alone. The output depends on nothing but this program, so
// every run gives the same bytes. Exit status 1 when any file could not be written.
#include "GameSounds.h"
#include "Synth.h"

#include "platform/AudioFile.h"
#include "platform/Files.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc > 1 && chdir(argv[1]) != 0)
    {
        std::fprintf(stderr, "soundgen: cannot enter %s\n", argv[1]);
        return 1;
    }
    plat::CreateFolder("assets");
    plat::CreateFolder("assets/sounds");

    const std::vector<soundgen::NamedSound> sounds = soundgen::BuildGameSounds();
    int written = 0;
    int errors = 0;
    for (const soundgen::NamedSound& sound : sounds)
    {
        const std::string path = "assets/sounds/" + sound.mName;
        std::string bytes;
        std::string error;
        std::string existing;
        if (!plat::EncodeWav(soundgen::kRate, 1, sound.mSamples, bytes, &error))
        {
            std::fprintf(stderr, "soundgen: %s: %s\n", path.c_str(), error.c_str());
            ++errors;
            continue;
        }
        if (plat::ReadFile(path, existing) && existing == bytes)
            continue;
        if (!plat::WriteFileAtomic(path, bytes, &error))
        {
            std::fprintf(stderr, "soundgen: %s: %s\n", path.c_str(), error.c_str());
            ++errors;
            continue;
        }
        ++written;
    }
    std::printf("soundgen: %zu sounds, %d written\n", sounds.size(), written);
    return errors == 0 ? 0 : 1;
}
