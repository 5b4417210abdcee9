#include "game/gameplay/GameplayServices.h"

#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/audio/GameSoundManager.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include "platform/Random.h"

float StepSeconds()
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    return timing ? timing->mStep : 1.0f / 60.0f;
}

float LevelClock()
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    return timing ? timing->mLevelClock : 0.0f;
}

nox::GameObjectManager* Objects()
{
    return nox::System::Instance()->mObjectManager;
}

nox::GameObjectHandle FindHero()
{
    const nox::GameObjectManager* objects = Objects();
    return objects ? objects->FindObjectByName("Hero") : nox::GameObjectHandle();
}

plat::ChannelHandle PlayGameSound(const std::string& name, const nox::GameObjectHandle& attached, bool keep,
                                  plat::ChannelHandle reuse)
{
    GameSoundManager* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
    return sounds ? sounds->Play(name, attached, 1.0f, false, keep, reuse) : 0;
}

float RandomFraction()
{
    return static_cast<float>(plat::Rand()) * (1.0f / static_cast<float>(plat::kRandMax));
}

void MarkTransformChanged(nox::GameObject& object)
{
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}
