// The sound manager's master output: mute and volume, as the window and the option menus
// use them.
//
// Created by System::Init after the state manager; reached through the System's
// sound-manager pointer. It starts with the stored "Mute" and "Volume" settings; Mute,
// Unmute and SetVolume are the player's choice and store it.
#pragma once

namespace nox
{
class SoundManager
{
public:
    // Applies "Mute" (default off) and "Volume" (default 1), storing the defaults of
    // missing settings.
    SoundManager();
    virtual ~SoundManager();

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

private:
    bool mMuted;
    float mVolume;
};
} // namespace nox
