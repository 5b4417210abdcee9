// One sound the game sound manager plays: its channel and what is needed to follow its
// object, to keep it through a resume of time and to play it again after a rewind.
#pragma once

#include "objects/GameObjectHandle.h"

#include "platform/Audio.h"
#include "platform/Types.h"

#include <string>

struct SoundInstance
{
    SoundInstance(const std::string& name, int key, const nox::GameObjectHandle& attached)
        : mName(name), mKey(key), mBGM(name.find("BGM") != std::string::npos),
          mLevelGoal(name == "LevelGoalSFX.xml"), mAttached(attached)
    {
    }

    // Sound descriptor name.
    std::string mName;
    // The manager's key for this sound; also kept in its sound object.
    int mKey;
    // Play position, milliseconds.
    u32 mPosition = 0;
    float mVolume = 1.0f;
    // The channel's frequency when it was played (Hz); the speed of time multiplies it.
    float mBaseFrequency = 0.0f;
    // Music and the level goal keep playing when time resumes; other looping sounds stop.
    bool mBGM;
    bool mLevelGoal;
    // The sound object records the channel, so a replay reuses it.
    bool mKeepChannel = false;
    // ID of the sound's game object (made from "SoundObject.xml").
    u32 mSoundObjectID = 0;
    plat::ChannelHandle mChannel = 0;
    // The object the sound follows (ID 0: none).
    nox::GameObjectHandle mAttached;
    // ID of the attached object when it was live at play time, else 0.
    u32 mAttachedID = 0;
};
