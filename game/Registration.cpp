#include "game/Registration.h"

#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "game/ai/AIStateTypes.h"

#include <string>

void RegisterGameEnums()
{
    RegisterAIStateTypeNames();
}

void RegisterGameComponents()
{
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
