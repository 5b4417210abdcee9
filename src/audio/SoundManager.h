// The engine's one owner of the audio system: sounds by the name of their sound
// descriptor, channels to play them on, and the player's master volume and mute.
//
// A sound descriptor ("assets\sounddescriptors\<name>") names an audio file in
// "assets\sounds\" and how it plays: streamed or not, looping or not, 2D or 3D, and the
// volume that a play request of exactly 1.0 stands for. The first request of a name loads
// the descriptor and the sound; the sound then stays loaded until it is unloaded by name
// (a level's listed sounds, when the level unloads) or the manager is destroyed.
//
// Created by System::Init after the state manager and deleted by System::Shutdown;
// reached through the System's sound-manager pointer. The System advances it once per
// fixed step. It starts with the stored "Mute" and "Volume" settings; Mute, Unmute and
// SetVolume are the player's choice and store it. While the window is in the background
// the output is muted without touching that choice. Main thread only.
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include "platform/Audio.h"

#include <memory>
#include <string>

namespace tinyxml2
{
class XMLElement;
}

namespace nox
{
// One sound descriptor and the sound made from it.
class NOXSound : public Resource
{
public:
    NOXSound();
    // Back to what a sound is without a descriptor: "blank.wav", 2D, no loop, not
    // streamed, volume 1.
    void SetDefaults();

    bool mStream;
    plat::AudioMode mLoopMode;
    plat::AudioMode mDimensionMode;
    // The channel volume of a play request of exactly 1.0.
    float mVolume;
    // Inside the sounds folder.
    std::string mFilename;
    // Owned by the audio system; null when the file could not be made into a sound.
    plat::AudioSound* mSound;
};

class SoundManager : public ResourceManager<NOXSound>
{
public:
    // Sets up the audio system, then applies the stored "Mute" (default off) and
    // "Volume" (default 1), storing the defaults of missing settings.
    SoundManager();
    // Stops every channel, releases every sound, closes the audio system.
    ~SoundManager() override;

    // What a sound file may be (limits' bounds on files and sounds), as this manager sets
    // them on its audio system.
    static plat::AudioFileLimits FileLimits();

    // Opens the output (the device, else a renderer without one) with 100 channels and
    // sets the 3D rules; every failure is logged. False when the system did not start.
    bool InitAudio();

    // The audio system's work of one fixed step of `stepSeconds`.
    void Update(float stepSeconds);

    // Plays the sound of descriptor `name` (loaded now when it is not) and returns its
    // channel, 0 when nothing plays. A volume of exactly 1.0 means the descriptor's own
    // volume; any other value is used as it is. `channel`, when live, is reused (its
    // handle goes stale); otherwise a free channel is taken. Starts paused when asked.
    plat::ChannelHandle Play(const std::string& name, float volume, bool paused, plat::ChannelHandle channel);

    // Mutes the master output and stores "Mute" = true.
    void Mute();
    // Unmutes the master output and stores "Mute" = false.
    void Unmute();
    bool IsMuted() const { return mMuted; }

    // Sets the master volume, clamped to 0..1, and stores it as "Volume". A value that is
    // not a finite number changes nothing (logged) and gives false.
    bool SetVolume(float volume);
    float GetVolume() const;

    // Pause and resume of every channel through the master group, apart from the
    // channels' own pause.
    void PauseAll();
    void ResumeAll();

    // The window's focus change: silent while the game is in the background, keeping the
    // player's own "Mute" choice, which is what regaining the focus returns to and what
    // gets saved.
    void HandleFocus(bool active);

    plat::AudioSystem& GetSystem() { return *mSystem; }

    // Logs a failed result of the audio system at level 2; `culprit` (a file or sound
    // name) is appended when given.
    static void CheckError(plat::AudioResult result, const std::string& culprit = std::string());

    // Fills `sound` from descriptor `name`: defaults first, then the file's settings. A
    // missing or unreadable file is logged at level 1 and leaves the defaults; so is a
    // name outside the descriptors folder, refused with a line of its own.
    void LoadSoundDescriptor(NOXSound& sound, const std::string& name);
    // The settings of a descriptor's root element, children in document order. A
    // "Filename" outside the sounds folder is refused (logged) and leaves the one before.
    static void ReadSoundDescriptor(NOXSound& sound, const tinyxml2::XMLElement& root);

    // Loads descriptor `name` and makes its sound; never null. A sound file that is
    // missing, broken or past the bounds of limits (its size, length, channels or sample
    // rate) is logged as an audio error and "blank.wav" is made instead.
    NOXSound* CreateResource(const std::string& name, bool keep) override;
    void DestroyResource(NOXSound*& resource) override;

private:
    std::unique_ptr<plat::AudioSystem> mSystem;
    bool mMuted;
    bool mPaused;
    // Set while a focus loss holds the sound muted.
    bool mMutedWhileInactive;
    bool mPlayerMuted;
};
} // namespace nox
