#include "objects/AttachmentManager.h"

namespace nox
{
AttachmentManager::AttachmentManager()
{
}

AttachmentManager::~AttachmentManager()
{
}
} // namespace nox
