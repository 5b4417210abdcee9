#include "audio/SoundManager.h"

#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"

namespace nox
{
namespace
{
void OnWindowActivation(bool active)
{
    if (System::Exists() && System::Instance()->mSoundManager)
        System::Instance()->mSoundManager->HandleFocus(active);
}
} // namespace

SoundManager::SoundManager()
    : ResourceManager<NOXSound>("SoundManager"), mMuted(false), mVolume(1.0f), mMutedWhileInactive(false),
      mPlayerMuted(false)
{
    Window::SetActivationListener(&OnWindowActivation);
    SaveManager* settings = SaveManager::Instance();
    if (settings->GetValue("Mute", false))
        Mute();
    SetVolume(settings->GetValue("Volume", 1.0f));
}

SoundManager::~SoundManager()
{
    Window::SetActivationListener(nullptr);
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

void SoundManager::HandleFocus(bool active)
{
    if (!active && !mMutedWhileInactive)
    {
        mPlayerMuted = IsMuted();
        Mute();
        SaveManager::Instance()->SetValue("Mute", mPlayerMuted);
        mMutedWhileInactive = true;
    }
    else if (active && mMutedWhileInactive)
    {
        mMutedWhileInactive = false;
        if (!mPlayerMuted)
            Unmute();
    }
}

void SoundManager::SetVolume(float volume)
{
    mVolume = volume;
    SaveManager::Instance()->SetValue("Volume", volume);
}
} // namespace nox
