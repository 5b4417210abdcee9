#include "game/Registration.h"

void RegisterGameEnums()
{
}

void RegisterGameComponents()
{
}

void RegisterGameMessageHandlers()
{
}

void RegisterAIStates()
{
}

void RegisterGameButtons()
{
}

void SetupSaveFolder()
{
}

void RegisterAudioLayeringConditions()
{
}
