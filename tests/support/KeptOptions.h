// The player's options live in the game's globals for the whole process: a test that changes
// them keeps a KeptOptions, so that the tests after it in the same process (a developer may
// run the whole binary at once) start from the options it found. It must go before the
// settings do: the options are put back through their setters, which store them there.
#pragma once

#include "game/GameOptions.h"

namespace test
{
class KeptOptions
{
public:
    KeptOptions()
        : mSensitivity(GetSensitivityOption()), mPostProcessing(GetPostProcessingOption()),
          mParticles(GetParticlesOption())
    {
    }
    ~KeptOptions()
    {
        SetSensitivityOption(mSensitivity);
        SetPostProcessingOption(mPostProcessing);
        SetParticlesOption(mParticles);
    }

    KeptOptions(const KeptOptions&) = delete;
    KeptOptions& operator=(const KeptOptions&) = delete;

private:
    float mSensitivity;
    bool mPostProcessing;
    bool mParticles;
};
} // namespace test
