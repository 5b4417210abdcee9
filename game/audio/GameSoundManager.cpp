#include "game/audio/GameSoundManager.h"

GameSoundManager::GameSoundManager(nox::GameObjectGroup* sounds, float stepSeconds)
    : nox::GameManager(kManagerType), mSounds(sounds), mStepSeconds(stepSeconds), mSpeed(1)
{
    nox::GameManagerManager::Instance()->AddManager(this);
}

GameSoundManager::~GameSoundManager()
{
    if (nox::GameManagerManager::Exists())
        nox::GameManagerManager::Instance()->RemoveManager(this);
}

void GameSoundManager::Update()
{
}

void GameSoundManager::UpdateStopped()
{
}

void GameSoundManager::SetSpeed(int speed)
{
    mSpeed = speed;
}

void GameSoundManager::ResumeNormalSpeed()
{
    mSpeed = 1;
}

void GameSoundManager::Clear()
{
}
