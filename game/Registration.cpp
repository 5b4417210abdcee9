#include "game/Registration.h"

#include "core/Logger.h"
#include "core/PathManager.h"
#include "platform/Files.h"

#include <climits>
#include <string>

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
    // The same folder the settings are kept in: the profile (USERPROFILE, else HOME)
    // followed by "My Documents/Orlith/GlimmerWake/", each level created in turn.
    std::string folder = plat::GetEnv("USERPROFILE");
    if (folder.empty())
        folder = plat::GetEnv("HOME");
    if (folder.empty())
    {
        NOX_LOG(2) << "ERROR: User profile variable not found in environment block" << std::endl;
        return;
    }
    if (folder.size() >= PATH_MAX)
    {
        NOX_LOG(2) << "ERROR: Buffer not large enough to hold user profile path" << std::endl;
        return;
    }
    folder += "/My Documents/";
    plat::CreateFolder(folder);
    folder += "Orlith/";
    plat::CreateFolder(folder);
    folder += "GlimmerWake/";
    plat::CreateFolder(folder);
    nox::PathManager::Instance()->RegisterPath("MyDocuments", folder);
}

void RegisterAudioLayeringConditions()
{
}
