#include "game/audio/GameSoundManager.h"

GameSoundManager::GameSoundManager(nox::GameObjectCollection* sounds) : nox::GameManager(kManagerType), mSounds(sounds), mSpeed(1)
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

void GameSoundManager::SetSpeed(s32 speed)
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
