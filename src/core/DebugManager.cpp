/*
 * Starts with no debug text and empties it on request.
 */
#include "core/DebugManager.h"

namespace nox
{
DebugManager::DebugManager()
{
}

void DebugManager::Clear()
{
    mText.clear();
}
} // namespace nox
