#include "ai/AIManager.h"

namespace nox
{
AIManager::AIManager()
{
}

AIManager::~AIManager()
{
    DeleteFactories(mAIStateFactories);
}
} // namespace nox
