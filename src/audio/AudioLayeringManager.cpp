#include "audio/AudioLayeringManager.h"

namespace nox
{
AudioLayeringManager::AudioLayeringManager() : mMasterFactor(1.0f)
{
}

AudioLayeringManager::~AudioLayeringManager()
{
    DeleteFactories(mConditionFactories);
}

void AudioLayeringManager::Update()
{
}
} // namespace nox
