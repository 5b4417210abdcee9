#include "game/Registration.h"

#include "core/Assert.h"
#include "core/Factory.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/ai/AIStateTypes.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/audio/SFXEffectComponent.h"
#include "game/audio/SoundRewindComponent.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/gameplay/OscillateComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "game/ui/GameButtonTypes.h"
#include "objects/Component.h"
#include "objects/GameObjectManager.h"

#include <string>

void RegisterGameEnums()
{
    NOX_LOG(0) << "Registering game enums" << std::endl;
    nox::StringToEnum* table = nox::System::Instance()->mStringToEnum;
    NOX_ASSERT(table);
    if (table)
    {
        AddGameEnumTables(*table);
        AddAudioLayeringConditionEnum(*table);
    }
    RegisterAIStateTypeNames();
    RegisterGameButtonTypeNames();
}

void RegisterGameComponents()
{
    // The object manager owns the component factories; System::Init creates it first.
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    NOX_ASSERT(objects);
    if (!objects)
        return;
    nox::FactoryList<nox::Component>& list = objects->mComponentFactories;
    nox::AddFactory(new nox::Factory<nox::Component, TimeRewindComponent>(GAME_CT_TIMEREWIND, 128), list);
    nox::AddFactory(new nox::Factory<nox::Component, SFXEffectComponent>(GAME_CT_SFXEFFECT, 32), list);
    nox::AddFactory(new nox::Factory<nox::Component, SoundRewindComponent>(GAME_CT_SOUNDREWIND, 32), list);
    nox::AddFactory(new nox::Factory<nox::Component, HeroControlComponent>(GAME_CT_HEROCONTROL, 4), list);
    nox::AddFactory(new nox::Factory<nox::Component, OscillateComponent>(GAME_CT_OSCILLATE, 64), list);
}

void RegisterGameMessageHandlers()
{
    OscillateComponent::RegisterHandler(&OscillateComponent::OnTimeUpdateMessage);
}

void RegisterAIStates()
{
    RegisterEnemyAIStates();
}

void RegisterGameButtons()
{
    RegisterGameMenuButtons();
}

void SetupSaveFolder()
{
    // The same folder the settings are kept in.
    std::string folder;
    if (nox::SaveManager::CreateSaveFolder(folder))
        nox::PathManager::Instance()->RegisterPath("MyDocuments", folder);
}

void RegisterAudioLayeringConditions()
{
    NOX_LOG(0) << "Registering game audio layering condition behavior" << std::endl;
    AddAudioLayeringConditionFactories();
}
