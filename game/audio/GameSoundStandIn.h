// STAND-IN, to be replaced by the game sound manager: the level's game sounds as the
// gameplay state and the time rewind drive them. It plays nothing; it keeps the speed it
// was last given, so the rewind's effect on the sounds can be checked.
#pragma once

#include "game/rewind/RewindSoundControl.h"

class GameSoundStandIn : public RewindSoundControl
{
public:
    GameSoundStandIn() = default;

    // A step of running time.
    void Update() {}
    // A step while time stands or is rewound.
    void UpdateStopped() {}
    // Forgets every sound of the level.
    void Clear() {}

    void SetSpeed(int speed) override { mSpeed = speed; }
    void ResumeNormalSpeed() override { mSpeed = 1; }

    int GetSpeed() const { return mSpeed; }

private:
    int mSpeed = 1;
};
