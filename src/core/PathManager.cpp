/*
 * Builds file paths by putting a folder in front of a file name, with no separator added, so
 * stored folders must end with theirs. Fixed folders are indexed by path type, while named ones
 * are found by the hash of their name. A failed lookup falls back to the bare file name.
 */
#include "core/PathManager.h"

#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"

#include "platform/Files.h"

namespace nox
{
PathManager::PathManager()
{
    // The order must match NOX_PATH_TYPE entry for entry. The two empty strings are NOX_PATH_TEMP,
    // filled in below, and NOX_PATH_NONE, which leaves file names unprefixed.
    static const char* const kFolders[NOX_PATH_COUNT] = {
        "assets\\objects\\",
        "assets\\config\\",
        "assets\\fonts\\",
        "assets\\levels\\",
        "assets\\menus\\",
        "assets\\particlesystems\\",
        "assets\\sounds\\",
        "assets\\sounddescriptors\\",
        "assets\\materials\\",
        "assets\\meshes\\",
        "assets\\textures\\",
        "assets\\shaders\\",
        "assets\\shaders\\sourcecode\\",
        "",
        "",
        "assets\\grids\\",
        "assets\\tile\\",
        "assets\\prefab\\",
    };
    for (int i = 0; i < NOX_PATH_COUNT; ++i)
        mFolders[i] = kFolders[i];
    mFolders[NOX_PATH_TEMP] = plat::TempFolder();
}

std::string PathManager::GetPath(int type, const std::string& fileName) const
{
    NOX_ASSERT(type >= 0 && type < NOX_PATH_COUNT);
    if (type < 0 || type >= NOX_PATH_COUNT)
        return fileName;
    return mFolders[type] + fileName;
}

void PathManager::SetFolder(int type, const std::string& folder)
{
    NOX_ASSERT(type >= 0 && type < NOX_PATH_COUNT);
    if (type >= 0 && type < NOX_PATH_COUNT)
        mFolders[type] = folder;
}

void PathManager::RegisterPath(const std::string& name, const std::string& path)
{
    const u32 hash = HashString(name);
    // Just the hash is stored, so two names with equal hashes count as the same registration.
    if (mNamedPaths.find(hash) == mNamedPaths.end())
        mNamedPaths[hash] = path;
    else
        NOX_LOG(2) << "PathManager::RegisterPath | Trying to register a path that already exists!" << std::endl;
}

std::string PathManager::ConcatWithPath(const std::string& name, const std::string& fileName) const
{
    auto it = mNamedPaths.find(HashString(name));
    if (it != mNamedPaths.end())
        return it->second + fileName;
    NOX_LOG(2) << "PathManager::ConcatWithPath | Non-existing path type!" << std::endl;
    return fileName;
}
} // namespace nox
