// The sounds of the game world, kept in step with the time rewind.
//
// Every sound played here gets a SoundInstance and a game object made from
// "SoundObject.xml", whose SoundRewindComponent holds what is needed to play the sound
// again; the rewind history records those objects like any other. While time runs,
// Update copies each channel's position into its object, keeps 3D sounds on the objects
// they follow and drops sounds that ended. While time is rewound, UpdateStopped plays
// again every sound object the history brought back (from its recorded millisecond, at
// the rewind's speed; a negative speed plays backwards), and sounds whose objects the
// history removed stop.
//
// The gameplay state creates it when a level loads (with the state's collection of sound
// objects) and deletes it when the level unloads; code anywhere reaches it through the
// game-manager registry under GAME_MT_GAMESOUND. Main thread only.
#pragma once

#include "game/rewind/RewindSoundControl.h"
#include "game/GameEnums.h"
#include "game/audio/SoundInstance.h"
#include "objects/GameManager.h"

#include <glm/vec3.hpp>

#include <map>
#include <string>

namespace nox
{
class GameObjectGroup;
class SoundManager;
} // namespace nox

class GameSoundManager : public nox::GameManager, public RewindSoundControl
{
public:
    static constexpr int kManagerType = GAME_MT_GAMESOUND;

    // `soundObjects`: the state's collection of objects owning a SoundRewindComponent (not
    // owned); `stepSeconds`: the fixed step, which turns the followed objects' motion into
    // velocities. Registers itself (a second game sound manager is refused by the
    // registry).
    GameSoundManager(nox::GameObjectGroup* soundObjects, float stepSeconds);
    // Clears every sound and sound object, then leaves the registry.
    ~GameSoundManager() override;

    // At the state's Init: keys start at 1 again.
    void Init() override;
    // Once per step while time runs, before the world update.
    void Update() override;
    // Once per step while time is rewound, after the rewind's playback step.
    void UpdateStopped();

    // Plays descriptor `name` following `attached` (ID 0: none) and returns its channel (0
    // when nothing plays). A volume of exactly 1.0 means the descriptor's volume; `keep`
    // records the channel in the sound object so that a replay reuses it; `channel`, when
    // live, is reused. The speed of time is not applied to new sounds.
    plat::ChannelHandle Play(const std::string& name, const nox::GameObjectHandle& attached, float volume,
                             bool paused, bool keep, plat::ChannelHandle channel);

    // The signed speed of time, -6 to 6: every sound runs at that multiple of its base
    // frequency; 0 pauses them all.
    void SetSpeed(int speed) override;
    // Time runs again: looping world sounds stop; music, the level goal and every sound
    // that does not loop go on at their base frequency.
    void ResumeNormalSpeed() override;
    void PauseAll();
    void UnpauseAll();
    // The listener (listener 0): position, velocity, forward and up.
    void SetListenerAttributes(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& forward,
                               const glm::vec3& up);
    // Stops and forgets every sound and discards every sound object.
    void Clear();
    void StopAllSounds() { Clear(); }

    int GetSpeed() const { return mSpeed; }
    // The sounds by key, in key order.
    const std::map<int, SoundInstance*>& GetInstances() const { return mInstances; }

private:
    // Makes the instance's sound object and fills its SoundRewindComponent.
    nox::GameObjectHandle CreateSoundObject(const SoundInstance& instance);
    // Plays the sound of a sound object that has no live sound; 0 when it can't or must
    // not be played again.
    plat::ChannelHandle ReplaySound(const nox::GameObjectHandle& soundObject);
    // Places the channel (and the sound object, when given) on the followed object.
    void Follow(const SoundInstance& instance, nox::GameObject* soundObject);
    // Ends one sound: stops its channel, discards its object when given, forgets it.
    std::map<int, SoundInstance*>::iterator Remove(std::map<int, SoundInstance*>::iterator it,
                                                   const nox::GameObjectHandle* soundObject);

    // Ordered by key: every walk over the sounds goes in one fixed order.
    std::map<int, SoundInstance*> mInstances;
    int mNextKey;
    nox::GameObjectGroup* mSoundObjects;
    int mSpeed;
    float mStepSeconds;
};
