#include "audio/SoundManager.h"

#include "core/SaveManager.h"

namespace nox
{
SoundManager::SoundManager() : ResourceManager<NOXSound>("SoundManager"), mMuted(false), mVolume(1.0f)
{
    SaveManager* settings = SaveManager::Instance();
    if (settings->GetValue("Mute", false))
        Mute();
    SetVolume(settings->GetValue("Volume", 1.0f));
}

SoundManager::~SoundManager()
{
}

NOXSound* SoundManager::CreateResource(const std::string&, bool)
{
    return new NOXSound();
}

void SoundManager::Update()
{
}

void SoundManager::Mute()
{
    mMuted = true;
    SaveManager::Instance()->SetValue("Mute", true);
}

void SoundManager::Unmute()
{
    mMuted = false;
    SaveManager::Instance()->SetValue("Mute", false);
}

void SoundManager::SetVolume(float volume)
{
    mVolume = volume;
    SaveManager::Instance()->SetValue("Volume", volume);
}
} // namespace nox
