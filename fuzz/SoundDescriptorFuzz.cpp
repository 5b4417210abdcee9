// Sound descriptors through the sound manager: any text is read without harm and always
// gives a sound to play, the blank one when its file is missing, refused or broken.
#include "FuzzWorld.h"

#include "audio/SoundManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine({"sounds", "sounddescriptors"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nox::SoundManager* sounds = nox::System::Instance()->mSoundManager;
    fuzz::WriteFile("assets/sounddescriptors/Fuzz.xml", data, size);
    const plat::ChannelHandle channel = sounds->Play("Fuzz.xml", 1.0f, false, 0);
    fuzz::ExpectBound(sounds->GetResource("Fuzz.xml")->mSound != nullptr, "a sound, the blank one at worst");
    fuzz::ExpectBound(channel != 0, "it plays");
    sounds->Update(1.0f / 60.0f);
    sounds->UnloadResource("Fuzz.xml");
    return 0;
}
