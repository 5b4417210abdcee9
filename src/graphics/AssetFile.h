// Reading the renderer's asset files by the names that data files give (materials, fonts,
// shader descriptions and sources, texture and font page images).
//
// A name from a data file is joined to its asset folder and may say no more than where
// inside that folder the file lies: an absolute name or one with a ".." part is refused,
// logged, and treated as a missing file. Backslashes separate folders as slashes do.
#pragma once

#include <string>

namespace nox
{
// True when `name` stays inside the folder it is joined to: not empty, not absolute (no
// leading slash or backslash, no drive letter) and without a ".." part.
bool IsAssetName(const std::string& name);

// The whole file folder(pathType) + name into `contents`. False when the file cannot be
// read or the name is empty (silently), or the name is refused (logged at level 1 as "<caller> | Refusing file
// name outside the assets folder: <name>").
bool ReadAssetFile(int pathType, const std::string& name, std::string& contents, const char* caller);
} // namespace nox
