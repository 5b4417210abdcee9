#include "core/SaveManager.h"

#include <tinyxml2.h>

namespace nox
{
SaveManager::SaveManager() : mDocument(new tinyxml2::XMLDocument()), mContinueLevelKnown(false)
{
}

SaveManager::~SaveManager()
{
    delete mDocument;
}
} // namespace nox
