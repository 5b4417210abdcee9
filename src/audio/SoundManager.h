// The sound manager's master output: mute and volume, as the window and the option menus
// use them; and the sounds by name, as the levels preload and release them.
//
// Created by System::Init after the state manager; reached through the System's
// sound-manager pointer. It starts with the stored "Mute" and "Volume" settings; Mute,
// Unmute and SetVolume are the player's choice and store it.
//
// STAND-IN sounds: a NOXSound is only a name for now (nothing is read or played), so
// levels can list, load and release their sounds before the sound system lands.
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class NOXSound : public Resource
{
};

class SoundManager : public ResourceManager<NOXSound>
{
public:
    // Applies "Mute" (default off) and "Volume" (default 1), storing the defaults of
    // missing settings.
    SoundManager();
    ~SoundManager() override;

    // A new, empty sound named `name`; never null.
    NOXSound* CreateResource(const std::string& name, bool keep) override;

    // The sound system's work of one logic step.
    void Update();

    // Mutes the master output and stores "Mute" = true.
    void Mute();
    // Unmutes the master output and stores "Mute" = false.
    void Unmute();
    bool IsMuted() const { return mMuted; }

    // Sets the master volume and stores "Volume".
    void SetVolume(float volume);
    float GetVolume() const { return mVolume; }

    // The window's focus change: silent while the game is in the background, keeping the
    // player's own "Mute" choice, which is what regaining the focus returns to and what
    // gets saved.
    void HandleFocus(bool active);

private:
    bool mMuted;
    float mVolume;
    // Set while a focus loss holds the sound muted.
    bool mMutedWhileInactive;
    bool mPlayerMuted;
};
} // namespace nox
