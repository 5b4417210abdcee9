/*
 * Lists a folder through the platform layer and sorts the names, so the result does not depend on
 * listing order.
 */
#include "core/Resource.h"

#include "core/ResourceManager.h"

#include "platform/Files.h"

#include <algorithm>

namespace nox
{
Resource::~Resource()
{
}

void ListFiles(const std::string& folder, std::vector<std::string>& names, const char* pattern)
{
    names = plat::ListFolder(plat::ToNativePath(folder), pattern ? pattern : "*");
    std::sort(names.begin(), names.end());
}
} // namespace nox
