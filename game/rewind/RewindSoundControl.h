// What the time rewind needs of the game's sounds: they run at the speed of time. The
// gameplay state hands the rewind manager the level's game sounds through this interface,
// so the rewind does not depend on how the sounds are played.
#pragma once

class RewindSoundControl
{
public:
    virtual ~RewindSoundControl() = default;

    // Every sound at `speed` times its base frequency, backwards when negative; 0 holds
    // them all. Called with values from -6 to 6 while rewinding and during fast-forward.
    virtual void SetSpeed(int speed) = 0;
    // Time runs again at its normal speed.
    virtual void ResumeNormalSpeed() = 0;
};
