// The state that plays a level.
//
// It owns the level's game sound manager (from Load to Unload) and the collection of the
// sound objects that manager makes; it plays the level's music ("BGM" elements of the
// level file) when it initialises and keeps the listener on the active camera.
#pragma once

#include "objects/GameObjectCollection.h"
#include "states/GameState.h"

#include "platform/Audio.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GameSoundManager;

class GameplayState : public nox::GameState
{
public:
    explicit GameplayState(const std::string& levelName);
    ~GameplayState() override;

    // Creates the game sound manager, then loads the level.
    void Load() override;
    // Makes the level's objects, then starts its music.
    void Init() override;
    // One step: the game sounds, then the world; the listener follows the camera.
    void Update() override;
    // Forgets every game sound and sound object.
    void UnInit() override;
    // Deletes the game sound manager.
    void Unload() override;
    // "BGM": a music track (sound descriptor name) the level plays, in file order.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    void OnLevelComplete(const std::string& targetLevel) override;

    // Null outside Load..Unload.
    GameSoundManager* GetGameSoundManager() const { return mGameSoundManager; }

    struct BGMEntry
    {
        std::string mName;
        plat::ChannelHandle mChannel;
    };

    // Every object owning a SoundRewindComponent, as it is made in this state.
    nox::GameObjectCollection mSoundObjects;
    GameSoundManager* mGameSoundManager;
    std::vector<BGMEntry> mBGMs;

private:
    void UpdateListener();

    glm::vec3 mListenerPosition;
    bool mListenerPlaced;
};
