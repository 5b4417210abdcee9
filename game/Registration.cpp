#include "game/Registration.h"

#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "game/ai/AIStateTypes.h"
#include "game/ui/GameButtonTypes.h"

#include <string>

void RegisterGameEnums()
{
    RegisterAIStateTypeNames();
    RegisterGameButtonTypeNames();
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
}
