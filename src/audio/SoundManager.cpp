#include "audio/SoundManager.h"

#include "core/SaveManager.h"

namespace nox
{
SoundManager::SoundManager() : mMuted(false)
{
}

SoundManager::~SoundManager()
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
} // namespace nox
