/*
 * Turns a name from a data file into a path and reads the file it names. IsAssetName judges the
 * text alone, and AssetPath joins an accepted name to its folder. Both readers go through
 * AssetPath first, so a refused name is never opened.
 */
#include "core/AssetFile.h"

#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/XMLHelpers.h"

#include "platform/Files.h"

namespace nox
{
bool IsAssetName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    // Catches "C:x" as well as "C:/x", since the colon at index 1 is enough.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    // Tests each part between separators: "a/../b" gives "a", then ".." and is refused, while
    // "a..b" is a single part and passes. After the last part start is size + 1, which ends the
    // loop.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

bool AssetPath(int pathType, const std::string& name, const char* caller, std::string& path)
{
    // An empty name names no file; it is simply missing.
    if (name.empty())
        return false;
    if (!IsAssetName(name))
    {
        NOX_LOG(1) << caller << " | Refusing file name outside the assets folder: " << name << std::endl;
        return false;
    }
    path = PathManager::Instance()->GetPath(pathType, name);
    return true;
}

bool ReadAssetFile(int pathType, const std::string& name, std::string& contents, const char* caller,
                   std::size_t maxBytes)
{
    // Cleared before the name is checked, so a refused name leaves no earlier contents behind.
    contents.clear();
    std::string path;
    if (!AssetPath(pathType, name, caller, path))
        return false;
    switch (plat::ReadFileBounded(plat::ToNativePath(path), contents, maxBytes))
    {
    case plat::ReadStatus::Ok:
        return true;
    case plat::ReadStatus::TooLarge:
        NOX_LOG(1) << caller << " | Refusing " << name << ": larger than " << maxBytes << " bytes" << std::endl;
        return false;
    case plat::ReadStatus::NotAFile:
        NOX_LOG(1) << caller << " | Refusing " << name << ": not a regular file" << std::endl;
        return false;
    default:
        return false;
    }
}

bool ReadAssetXML(int pathType, const std::string& name, tinyxml2::XMLDocument& document, const char* caller)
{
    std::string path;
    return AssetPath(pathType, name, caller, path) && ReadXMLDocument(path, document);
}
} // namespace nox
