/*
 * Loads sounds from XML descriptors, plays them on the platform's audio channels and keeps mute
 * and volume in step with the saved settings. CreateResource reads a descriptor, opens the file it
 * names and falls back to the blank sound when that fails; Play then starts the result on a
 * channel and sets its volume. Mute, volume and pause act on the whole output. Window activation
 * arrives through a static listener and ends in HandleFocus, which mutes for the time the window
 * is inactive without changing the player's stored choice.
 */
#include "audio/SoundManager.h"

#include "core/AssetFile.h"
#include "core/FileLimits.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "core/XMLHelpers.h"

#include "platform/Files.h"

#include <cmath>
#include <tinyxml2.h>

namespace nox
{
namespace
{
// The number of channels asked for at Init.
const int kChannels = 100;
// Units per metre: the world is measured in centimetres as far as sound goes, so
// Doppler shifts stay faint and 3D sounds keep their full volume within one metre.
const float kDopplerScale = 1.0f;
const float kDistanceFactor = 100.0f;
const float kRolloffScale = 2.0f;

// A plain function carries no object, so the manager is looked up through the System; an event
// that comes while either is absent is dropped.
void OnWindowActivation(bool active)
{
    if (System::Exists() && System::Instance()->mSoundManager)
        System::Instance()->mSoundManager->HandleFocus(active);
}
} // namespace

NOXSound::NOXSound() : mSound(nullptr)
{
    SetDefaults();
    mResourceName = "blank.wav";
}

// LoadSoundDescriptor calls this first, so a descriptor needs to name only what differs. mSound
// and mResourceName are left alone.
void NOXSound::SetDefaults()
{
    mStream = false;
    mLoopMode = plat::AUDIO_LOOP_OFF;
    mDimensionMode = plat::AUDIO_2D;
    mVolume = 1.0f;
    mFilename = "blank.wav";
}

SoundManager::SoundManager()
    : ResourceManager<NOXSound>("SoundManager"), mSystem(new plat::AudioSystem()), mMuted(false), mPaused(false),
      mMutedWhileInactive(false), mPlayerMuted(false)
{
    // The limits are in place before the output is opened and so before any sound file is read.
    mSystem->SetFileLimits(FileLimits());
    // Without an output the manager still answers every call; nothing is heard.
    InitAudio();
    Window::SetActivationListener(&OnWindowActivation);
    SaveManager* settings = SaveManager::Instance();
    if (settings->GetValue("Mute", false))
        Mute();
    const float volume = settings->GetValue("Volume", 1.0f);
    settings->CheckNumberSetting("SoundManager::SoundManager", "Volume", volume);
    // SetVolume refuses a stored value that is not finite; full volume is then used and saved in
    // its place.
    if (!SetVolume(volume))
        SetVolume(1.0f);
}

plat::AudioFileLimits SoundManager::FileLimits()
{
    plat::AudioFileLimits fileLimits;
    fileLimits.maxFileBytes = limits::kMaxAssetFileBytes;
    fileLimits.maxSamples = limits::kMaxSoundSamples;
    fileLimits.maxChannels = limits::kMaxSoundChannels;
    fileLimits.minSampleRate = limits::kMinSoundSampleRate;
    fileLimits.maxSampleRate = limits::kMaxSoundSampleRate;
    return fileLimits;
}

SoundManager::~SoundManager()
{
    // Detached first, so that no activation event reaches the manager while it is being taken
    // down.
    Window::SetActivationListener(nullptr);
    mSystem->StopAll();
    // Here, not in the base's destructor, so that each sound is released through
    // DestroyResource while the audio system still exists.
    UnloadAll();
}

bool SoundManager::InitAudio()
{
    const plat::AudioResult result = mSystem->Init(kChannels, plat::DefaultAudioOutput());
    CheckError(result);
    if (result != plat::AudioResult::Ok)
        return false;
    NOX_LOG(0) << "SoundManager::InitAudio | Output: " << mSystem->GetOutputName() << std::endl;
    // Set only once Init has succeeded. A failure here is logged but does not make the output
    // count as missing.
    CheckError(mSystem->Set3DSettings(kDopplerScale, kDistanceFactor, kRolloffScale));
    return true;
}

void SoundManager::Update(float stepSeconds)
{
    mSystem->Update(stepSeconds);
}

void SoundManager::CheckError(plat::AudioResult result, const std::string& culprit)
{
    if (result == plat::AudioResult::Ok)
        return;
    // The stream is kept so that the culprit, if there is one, lands in the same message.
    std::ostream& log = NOX_LOG(2) << "Audio error!" << static_cast<int>(result) << plat::AudioResultText(result);
    if (!culprit.empty())
        log << " " << culprit;
    log << std::endl;
}

// A descriptor that cannot be read leaves the defaults: "blank.wav", in 2D, not looping, at volume
// 1.
void SoundManager::LoadSoundDescriptor(NOXSound& sound, const std::string& name)
{
    sound.SetDefaults();
    tinyxml2::XMLDocument document;
    if (!ReadAssetXML(NOX_PATH_SOUNDDESCRIPTORS, name, document, "SoundManager::LoadSoundDescriptor") ||
        !document.RootElement())
    {
        NOX_LOG(1) << "SoundManager::LoadSoundDescriptor | Unable to load " << name << std::endl;
        return;
    }
    ReadSoundDescriptor(sound, *document.RootElement());
}

void SoundManager::ReadSoundDescriptor(NOXSound& sound, const tinyxml2::XMLElement& root)
{
    // "Stream" and "Loop" are on only for the exact text "true"; "1" or "True" turns them off.
    // "Type" is 3D only for "3D", and unknown elements are passed over without a message. If an
    // element is repeated, the later valid one counts.
    for (const tinyxml2::XMLElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Name();
        // An element without text reads as empty text.
        const std::string text = child->GetText() ? child->GetText() : "";
        if (name == "Filename")
        {
            // The sound is made from "blank.wav" rather than from a file outside the
            // sounds folder.
            std::string ignored;
            if (text.empty() || AssetPath(NOX_PATH_SOUNDS, text, "SoundManager::ReadSoundDescriptor", ignored))
                sound.mFilename = text;
        }
        else if (name == "Stream")
            sound.mStream = text == "true";
        else if (name == "Loop")
            sound.mLoopMode = text == "true" ? plat::AUDIO_LOOP_NORMAL : plat::AUDIO_LOOP_OFF;
        else if (name == "Type")
            sound.mDimensionMode = text == "3D" ? plat::AUDIO_3D : plat::AUDIO_2D;
        else if (name == "Volume")
        {
            // Parsed into a local, so bad text, an infinity or a NaN leaves the volume set so far.
            float volume = 0.0f;
            if (ParseXMLText(text, volume) && std::isfinite(volume))
                sound.mVolume = volume;
            else
                NOX_LOG(1) << "SoundManager::ReadSoundDescriptor | Volume is not a number: \"" << text
                           << "\"; keeping " << sound.mVolume << std::endl;
        }
    }
}

// Returns an object even when no file could be opened; Play recognises that case by a null mSound.
NOXSound* SoundManager::CreateResource(const std::string& name, bool)
{
    NOXSound* sound = new NOXSound();
    LoadSoundDescriptor(*sound, name);
    const plat::AudioMode mode = sound->mLoopMode | sound->mDimensionMode;
    const std::string path = plat::ToNativePath(PathManager::Instance()->GetPath(NOX_PATH_SOUNDS, sound->mFilename));
    plat::AudioResult result = sound->mStream ? mSystem->CreateStream(path.c_str(), mode, &sound->mSound)
                                              : mSystem->CreateSound(path.c_str(), mode, &sound->mSound);
    CheckError(result, path);
    const std::string blank = NOXSound().mFilename;
    // If the blank sound itself was the one that failed, a second try would only fail again.
    if (result != plat::AudioResult::Ok && sound->mFilename != blank)
    {
        // A file that is missing, broken or past the bounds plays as the blank sound,
        // which callers can start, stop and time like any other.
        sound->mFilename = blank;
        const std::string fallback = plat::ToNativePath(PathManager::Instance()->GetPath(NOX_PATH_SOUNDS, blank));
        // The fallback is loaded whole even for a streamed descriptor, but keeps the loop and
        // 2D/3D mode, so the channel behaves as the descriptor asked.
        result = mSystem->CreateSound(fallback.c_str(), mode, &sound->mSound);
        CheckError(result, fallback);
    }
    // The resource carries the descriptor's name, not that of the audio file, and keeps it when
    // the blank sound stands in.
    sound->mResourceName = name;
    return sound;
}

// The handle is released while the object holding it still exists. The caller's pointer is set to
// null, and a null one is accepted.
void SoundManager::DestroyResource(NOXSound*& resource)
{
    if (resource)
        mSystem->ReleaseSound(resource->mSound);
    delete resource;
    resource = nullptr;
}

plat::ChannelHandle SoundManager::Play(const std::string& name, float volume, bool paused,
                                       plat::ChannelHandle channel)
{
    NOXSound* sound = GetResource(name);
    // A sound whose file failed was reported when it loaded; it plays as silence.
    if (!sound || !sound->mSound)
        return 0;
    // A channel of 0 asks for a free one; any other value asks for that channel again. PlaySound
    // takes `channel` as input and writes the one used back into it.
    const plat::ChannelIndex index = channel != 0 ? plat::ChannelIndex::Reuse : plat::ChannelIndex::Free;
    bool tookBusyChannel = false;
    const plat::AudioResult result = mSystem->PlaySound(index, sound->mSound, &channel, &tookBusyChannel);
    CheckError(result, name);
    if (tookBusyChannel)
        NOX_LOG(1) << "SoundManager::Play | Every channel is busy; the oldest sound that does not loop stops for "
                   << name << std::endl;
    // A volume of exactly 1 means the descriptor's own; any other value replaces it and is not
    // multiplied. With a descriptor volume of 0.4, passing 1 plays at 0.4 and passing 0.5 plays at
    // 0.5, not 0.2.
    mSystem->SetVolume(channel, volume == 1.0f ? sound->mVolume : volume);
    mSystem->SetPaused(channel, paused);
    return channel;
}

void SoundManager::Mute()
{
    if (!mMuted)
    {
        mMuted = true;
        mSystem->SetMasterMute(true);
    }
    // Written even when the output is muted already, because HandleFocus can leave the setting at
    // false while mMuted is true.
    SaveManager::Instance()->SetValue("Mute", true);
}

void SoundManager::Unmute()
{
    if (mMuted)
    {
        mMuted = false;
        mSystem->SetMasterMute(false);
    }
    SaveManager::Instance()->SetValue("Mute", false);
}

bool SoundManager::SetVolume(float volume)
{
    if (!std::isfinite(volume))
    {
        NOX_LOG(1) << "SoundManager::SetVolume | Not a volume: " << volume << "; keeping " << GetVolume()
                   << std::endl;
        return false;
    }
    // The master volume is separate from the mute, so it can be changed and saved while muted.
    mSystem->SetMasterVolume(volume);
    // The stored value is the one the output runs at (clamped to 0..1).
    SaveManager::Instance()->SetValue("Volume", GetVolume());
    return true;
}

float SoundManager::GetVolume() const
{
    float volume = 1.0f;
    mSystem->GetMasterVolume(&volume);
    return volume;
}

void SoundManager::PauseAll()
{
    // Muted and already paused: nothing would change.
    if (mMuted && mPaused)
        return;
    mSystem->SetMasterPaused(true);
    mPaused = true;
}

void SoundManager::ResumeAll()
{
    // The counterpart of the test in PauseAll. When not muted, the call goes to the audio system
    // even if nothing was paused.
    if (mMuted && !mPaused)
        return;
    mSystem->SetMasterPaused(false);
    mPaused = false;
}

void SoundManager::HandleFocus(bool active)
{
    // mMutedWhileInactive lets only the first of several inactive events through. A second one
    // would take the mute made here for the player's own, and the sound would stay off once the
    // window is active again.
    if (!active && !mMutedWhileInactive)
    {
        mPlayerMuted = IsMuted();
        Mute();
        // Mute has just stored true. Putting the player's choice back means that a game closed
        // while inactive does not start muted next time.
        SaveManager::Instance()->SetValue("Mute", mPlayerMuted);
        mMutedWhileInactive = true;
    }
    else if (active && mMutedWhileInactive)
    {
        mMutedWhileInactive = false;
        // A player who had muted before leaving stays muted. Otherwise the sound returns: unmuted,
        // inactive (muted, setting false), active, unmuted.
        if (!mPlayerMuted)
            Unmute();
    }
}
} // namespace nox
