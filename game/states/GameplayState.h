// The state that plays a level.
//
// It owns the level's game sounds and drives the time rewind: every step of
// running time the rewind's update, the sounds, the world and the recording of the step;
// every step of rewinding the rewind's playback and the sounds' stopped update; then, in
// both, the player's rewind controls.
#pragma once

#include "objects/GameObjectCollection.h"
#include "states/GameState.h"

class GameSoundStandIn;
class TimeRewindManager;

class GameplayState : public nox::GameState
{
public:
    // Plays `levelName` with the run's rewind manager.
    explicit GameplayState(const std::string& levelName);
    // Plays `levelName` with the given rewind manager (tests, benchmarks).
    GameplayState(const std::string& levelName, TimeRewindManager& rewind);
    ~GameplayState() override;

    void Load() override;
    void Init() override;
    void Update() override;
    void UnInit() override;
    void Unload() override;
    // Hands "TimeRewind" to the rewind manager.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    // A level that forbids rewinding keeps its "TimeRewind" element when written back.
    void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root) override;
    // Rewinding is no longer allowed and the sounds run at normal speed.
    void OnLevelComplete(const std::string& targetLevel) override;

    TimeRewindManager& GetRewindManager() const { return *mRewind; }
    GameSoundStandIn* GetGameSounds() const { return mGameSounds; }

private:
    TimeRewindManager* mRewind;
    // Made at Load and handed to the rewind, which sets their speed; deleted at Unload.
    GameSoundStandIn* mGameSounds;
    // The objects owning a sound-rewind component, for the game sounds.
    nox::GameObjectCollection mSoundObjects;
};
