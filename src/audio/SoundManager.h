// The sound manager's master mute, as the window and the option menus use it.
//
// Created by System::Init; reached through the System's sound-manager pointer. Mute and
// Unmute are the player's choice and store it as the setting "Mute".
#pragma once

namespace nox
{
class SoundManager
{
public:
    SoundManager();
    virtual ~SoundManager();

    // Mutes the master output and stores "Mute" = true.
    void Mute();
    // Unmutes the master output and stores "Mute" = false.
    void Unmute();
    bool IsMuted() const { return mMuted; }

private:
    bool mMuted;
};
} // namespace nox
