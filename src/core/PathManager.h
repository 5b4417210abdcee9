// The program's fixed asset folders, one per kind of file, and the table of named paths
// registered at run time ("MyDocuments", the save folder).
//
// Folders keep the game's backslash form ("assets\levels\"); the file layer converts a
// name when it opens it.
#pragma once

#include "core/Singleton.h"

#include "platform/Types.h"

#include <map>
#include <string>

enum NOX_PATH_TYPE
{
    NOX_PATH_OBJECTS = 0,
    NOX_PATH_CONFIG,
    NOX_PATH_FONTS,
    NOX_PATH_LEVELS,
    NOX_PATH_MENUS,
    NOX_PATH_PARTICLESYSTEMS,
    NOX_PATH_SOUNDS,
    NOX_PATH_SOUNDDESCRIPTORS,
    NOX_PATH_MATERIALS,
    NOX_PATH_MESHES,
    NOX_PATH_TEXTURES,
    NOX_PATH_SHADERS,
    NOX_PATH_SHADERSOURCE,
    NOX_PATH_TEMP,
    NOX_PATH_NONE,
    NOX_PATH_GRIDS,
    NOX_PATH_TILE,
    NOX_PATH_PREFAB,
    NOX_PATH_COUNT
};

namespace nox
{
class PathManager : public Singleton<PathManager>
{
public:
    PathManager();

    // The folder of `type` followed by `fileName`. An unknown type asserts and gives the
    // bare file name.
    std::string GetPath(int type, const std::string& fileName) const;

    // Points a path type at another folder (ending with its separator); for tests that keep
    // the files a run writes out of the asset tree. An unknown type asserts.
    void SetFolder(int type, const std::string& folder);

    // Registers `path` under the hash of `name`; a second registration keeps the first.
    void RegisterPath(const std::string& name, const std::string& path);

    // The path registered under `name` followed by `fileName`; the bare file name when
    // nothing is registered.
    std::string ConcatWithPath(const std::string& name, const std::string& fileName) const;

private:
    std::map<u32, std::string> mNamedPaths;
    std::string mFolders[NOX_PATH_COUNT];
};
} // namespace nox
