#include "game/Registration.h"

#include "core/Assert.h"
#include "core/Factory.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/ai/AIStateTypes.h"
#include "game/rewind/TimeRewindComponent.h"
#include "objects/Component.h"
#include "objects/GameObjectManager.h"

#include <string>

void RegisterGameEnums()
{
    NOX_LOG(0) << "Registering game enums" << std::endl;
    nox::StringToEnum* table = nox::System::Instance()->mStringToEnum;
    NOX_ASSERT(table);
    if (table)
        AddGameEnumTables(*table);
    RegisterAIStateTypeNames();
}

void RegisterGameComponents()
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    NOX_ASSERT(objects);
    if (!objects)
        return;
    nox::FactoryList<nox::Component>& list = objects->mComponentFactories;
    nox::AddFactory(new nox::Factory<nox::Component, TimeRewindComponent>(GAME_CT_TIMEREWIND, 128), list);
}

void RegisterGameMessageHandlers()
{
}

void RegisterAIStates()
{
    RegisterEnemyAIStates();
}

void RegisterGameButtons()
{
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
}
