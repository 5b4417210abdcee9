// Opening asset files by the names that data files give (materials, fonts, particle
// systems, shader descriptions and sources, texture and font page images, sound
// descriptors and sounds).
//
// A name from a data file is joined to its asset folder and may say no more than where
// inside that folder the file lies: an absolute name or one with a ".." part is refused,
// logged, and treated as a missing file. Backslashes separate folders as slashes do. Only
// regular files are read, and none larger than limits::kMaxAssetFileBytes (or a smaller
// bound the caller gives).
#pragma once

#include "core/FileLimits.h"

#include <cstddef>
#include <string>

namespace tinyxml2
{
class XMLDocument;
}

namespace nox
{
// True when `name` stays inside the folder it is joined to: not empty, not absolute (no
// leading slash or backslash, no drive letter) and without a ".." part.
bool IsAssetName(const std::string& name);

// The path folder(pathType) + name, in the game's form. False, and nothing to open, when
// the name is empty (silently) or refused (logged at level 1 as "<caller> | Refusing file
// name outside the assets folder: <name>").
bool AssetPath(int pathType, const std::string& name, const char* caller, std::string& path);

// The whole file folder(pathType) + name into `contents`. False when the name gives no
// path (see AssetPath), when the file is missing (silently), or when it is not a regular
// file or larger than `maxBytes` (logged at level 1 as "<caller> | Refusing <name>: ...").
bool ReadAssetFile(int pathType, const std::string& name, std::string& contents, const char* caller,
                   std::size_t maxBytes = limits::kMaxAssetFileBytes);

// The XML document folder(pathType) + name, read through ReadXMLDocument. False when the
// name gives no path, or the file is missing or malformed (silently).
bool ReadAssetXML(int pathType, const std::string& name, tinyxml2::XMLDocument& document, const char* caller);
} // namespace nox
