// The music layers of a level, faded in while their conditions hold, and the factories of
// the conditions, filled by the game's registration.
//
// Created last among the managers by System::Init; updated once per logic step before the
// sound manager.
#pragma once

#include "audio/AudioLayeringBaseCondition.h"
#include "core/Factory.h"

namespace nox
{
class AudioLayeringManager
{
public:
    AudioLayeringManager();
    ~AudioLayeringManager();
    AudioLayeringManager(const AudioLayeringManager&) = delete;
    AudioLayeringManager& operator=(const AudioLayeringManager&) = delete;

    // Once per logic step.
    void Update();

    // By condition type; the manager deletes the factories.
    FactoryList<AudioLayeringBaseCondition> mConditionFactories;
    // Scales every layer's volume.
    float mMasterFactor;
};
} // namespace nox
