// STAND-IN, to be replaced: the game sound manager that keeps the game's sounds in step
// with the rewind. Until it lands this carries only what the rewind and the gameplay state
// call: it registers under GAME_MT_GAMESOUND while it exists and keeps the speed it was
// last given (every channel at that many times its frequency; 0 holds them).
#pragma once

#include "game/GameEnums.h"
#include "objects/GameManager.h"

#include "platform/Types.h"

namespace nox
{
class GameObjectGroup;
} // namespace nox

class GameSoundManager : public nox::GameManager
{
public:
    static constexpr int kManagerType = GAME_MT_GAMESOUND;

    // `sounds`: the state's objects that own a sound-rewind component (not owned);
    // `stepSeconds`: the fixed step.
    GameSoundManager(nox::GameObjectGroup* sounds, float stepSeconds);
    ~GameSoundManager() override;

    GameSoundManager(const GameSoundManager&) = delete;
    GameSoundManager& operator=(const GameSoundManager&) = delete;

    // A step of running time.
    void Update() override;
    // A step while time stands or is rewound.
    void UpdateStopped();
    // Every channel at `speed` times its base frequency; 0 pauses them all.
    void SetSpeed(int speed);
    // Back to speed 1.
    void ResumeNormalSpeed();
    // Forgets every sound of the level.
    void Clear();

    int GetSpeed() const { return mSpeed; }

private:
    nox::GameObjectGroup* mSounds;
    float mStepSeconds;
    int mSpeed;
};
