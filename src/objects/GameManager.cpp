/*
 * Keeps at most one manager per type in a map of unowned pointers, ignoring null.
 */
#include "objects/GameManager.h"

#include "core/Logger.h"

namespace nox
{
void GameManagerManager::AddManager(GameManager* manager)
{
    if (!manager)
        return;
    // emplace leaves an existing entry untouched and reports false.
    if (!mManagers.emplace(manager->mManagerType, manager).second)
        NOX_LOG(2) << "Manager of that type already exists!" << std::endl;
}

void GameManagerManager::RemoveManager(GameManager* manager)
{
    if (!manager)
        return;
    if (mManagers.erase(manager->mManagerType) == 0)
        NOX_LOG(2) << "Trying to remove a manager of a type that does not exist!" << std::endl;
}
} // namespace nox
