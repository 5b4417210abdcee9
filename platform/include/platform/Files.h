// Folders, environment and file writing.
//
// The game names its files with backslashes ("assets\levels\level0.xml"); ToNativePath is
// the one place where such a name becomes a path this system can open.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat
{
// Backslashes become slashes; nothing else changes.
std::string ToNativePath(const std::string& gameName);

// The value of an environment variable; `found` tells an empty value from a missing one.
std::string GetEnv(const char* name, bool* found = nullptr);

// TMPDIR, else "/tmp", ending with a slash. A TMPDIR that names no folder this process can
// write into is not used: the answer is then "/tmp/", and standard error says so (the log
// file, which lives in this folder, cannot).
std::string TempFolder();

// Creates one folder. True when it exists afterwards.
bool CreateFolder(const std::string& path);

bool FileExists(const std::string& path);

// Names of the entries of `folder` matching the pattern (`*` and `?` wildcards), sorted,
// without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);

// Writes the whole file through a temporary file in the same folder and a rename, so the
// old file stays intact when anything fails. Returns false with a reason on failure: what
// stood in the way, without the path, which the caller names ("Permission denied", "the
// file name is too long for the file system (260 bytes, at most 255)"). A name the file
// system takes is never refused for its temporary file's longer name.
// `durable` also waits for the contents to reach the disk before the rename; a file only
// another process reads while this one runs may go without.
bool WriteFileAtomic(const std::string& path, const std::string& contents, std::string* error = nullptr,
                     bool durable = true);

// Removes what an interrupted WriteFileAtomic of `path` left beside it: this user's regular
// files named as its temporary files ("Save.xml.tmpAbc123"). Returns the names removed.
std::vector<std::string> RemoveStaleTempFiles(const std::string& path);

// Why no file can be made at `path` for its name alone, or "" when the name fits: a file
// name longer than its folder's file system takes, or a path longer than the system takes.
std::string NameTooLongReason(const std::string& path);

// What ReadFile found.
enum class ReadStatus
{
    Ok,
    Missing,    // nothing by that name
    Unopenable, // something by that name that may not be opened (its permissions, a loop of links)
    NotAFile,   // a folder, device, pipe or socket: never read, so it cannot block or run on
    TooLarge,   // more than the bytes the caller allows; nothing is kept
    Failed      // a read error
};

// Reads a whole regular file of at most `maxBytes` bytes. On anything but Ok `contents`
// is empty and `reason` (when given) says what stood in the way, as a log line shows it
// ("Permission denied", "it is a folder").
ReadStatus ReadFileBounded(const std::string& path, std::string& contents, std::size_t maxBytes,
                           std::string* reason = nullptr);

// Reads a whole regular file, as large as it is; false when ReadFileBounded would not
// give Ok.
bool ReadFile(const std::string& path, std::string& contents);

enum class MoveStatus
{
    Ok,
    TargetExists, // something has the new name already; nothing moved
    Failed
};

// Renames `path` (a file, a folder, a link: whatever has the name) to `newPath` in the same
// file system, never replacing what has that name already. Needs no right to read what is
// moved, only to write the folders. On failure `error` (when given) says why ("Permission
// denied").
MoveStatus MoveWithoutReplacing(const std::string& path, const std::string& newPath, std::string* error = nullptr);
} // namespace plat
