#include "ui/UIManager.h"

namespace nox
{
UIManager::UIManager() : mInputEnabled(true)
{
}

UIManager::~UIManager()
{
}
} // namespace nox
