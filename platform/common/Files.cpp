/*
 * Finds, lists, reads, writes and moves files on Linux for callers whose paths may use
 * backslashes, which are turned into slashes before a system call sees them. Writing goes through
 * a temporary file beside the target that is renamed over it, and the stale file cleanup builds
 * its search pattern from the same shortened name and suffix, so the two must change together.
 * Failures come back as results, with a reason text where the caller passes a string for it.
 */
#include "platform/Files.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
std::string ToNativePath(const std::string& gameName)
{
    std::string path = gameName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string GetEnv(const char* name, bool* found)
{
    // An unset variable and an empty one both return an empty string; `found` tells them apart.
    const char* value = std::getenv(name);
    if (found)
        *found = value != nullptr;
    return value ? std::string(value) : std::string();
}

std::string TempFolder()
{
    const std::string systemFolder = "/tmp/";
    std::string folder = GetEnv("TMPDIR");
    if (folder.empty())
        return systemFolder;
    struct stat st;
    // Creating files in a folder takes both write and search permission, hence W_OK and X_OK
    // together.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), W_OK | X_OK) != 0)
    {
        std::fprintf(stderr, "TempFolder | TMPDIR \"%s\" is not a folder this program can write into; using %s\n",
                     folder.c_str(), systemFolder.c_str());
        return systemFolder;
    }
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool CreateFolder(const std::string& path)
{
    const std::string native = ToNativePath(path);
    if (::mkdir(native.c_str(), 0755) == 0)
        return true;
    struct stat st;
    // mkdir also reports EEXIST when a plain file has the name, so stat must confirm a folder.
    // errno is tested first, before stat can change it. A missing parent folder gives false.
    return errno == EEXIST && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // True for folders too; stat follows links, so a link to nothing counts as missing.
    return ::stat(ToNativePath(path).c_str(), &st) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    std::string native = ToNativePath(folder);
    if (native.empty())
        native = ".";
    DIR* dir = ::opendir(native.c_str());
    // A folder that cannot be opened gives the same empty list as one without matches.
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir))
    {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::fnmatch(pattern.c_str(), name, 0) == 0)
            names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting keeps the result stable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

namespace
{
// mkstemp replaces the six X with letters and digits.
const char* const kTempSuffix = ".tmpXXXXXX";
// One class per X: "a.txt.tmpAb3dE9" matches, "a.txt.tmp1" does not.
const char* const kTempPattern = ".tmp[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]";

// The folder part of a native path (with its last "/", "" for none) and the file name.
void SplitPath(const std::string& native, std::string& folder, std::string& name)
{
    // The slash stays with the folder, so folder + name gives the path again: "data/a.txt" splits
    // into "data/" and "a.txt".
    const size_t slash = native.rfind('/');
    folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    name = slash == std::string::npos ? native : native.substr(slash + 1);
}

// The longest file name, in bytes, the folder's file system takes.
std::size_t MaxNameBytes(const std::string& folder)
{
    // pathconf returns -1 both on failure and for no fixed limit; NAME_MAX stands in then.
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
}

// The part of the name that a temporary file beside it starts with: the whole name, or as
// much of it as leaves room for the suffix within the longest name the folder takes.
std::string TempBase(const std::string& folder, const std::string& name)
{
    const std::size_t suffix = std::strlen(kTempSuffix);
    const std::size_t room = MaxNameBytes(folder);
    // The suffix takes 10 bytes: with a limit of 255, a 250-byte name is cut to 245. The room <=
    // suffix test keeps the unsigned subtraction from wrapping.
    return name.size() + suffix <= room || room <= suffix ? name : name.substr(0, room - suffix);
}

// What a failed call's error number says, as a reason without the path.
std::string Reason(int error, const std::string& native)
{
    // The error number covers a long name and a long path alike, so the lengths are measured to
    // say which; strerror answers when neither is over its limit.
    if (error == ENAMETOOLONG)
    {
        const std::string tooLong = NameTooLongReason(native);
        if (!tooLong.empty())
            return tooLong;
    }
    return std::strerror(error);
}

// The name with the wildcard characters of fnmatch escaped.
std::string LiteralPattern(const std::string& name)
{
    std::string pattern;
    for (char c : name)
    {
        // Unescaped, "a[1].txt" would match "a1.txt" instead of itself.
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}
} // namespace

std::string NameTooLongReason(const std::string& path)
{
    const std::string native = ToNativePath(path);
    std::string folder;
    std::string name;
    SplitPath(native, folder, name);
    const std::size_t most = MaxNameBytes(folder);
    if (name.size() > most)
        return "the file name is too long for the file system (" + std::to_string(name.size()) + " bytes, at most " +
               std::to_string(most) + ")";
    // PATH_MAX counts the ending null byte, so a path of exactly that length is already too long.
    if (native.size() >= static_cast<std::size_t>(PATH_MAX))
        return "the path is too long for the file system (" + std::to_string(native.size()) + " bytes, at most " +
               std::to_string(PATH_MAX - 1) + ")";
    return std::string();
}

// Returns the names, without folder, of the files it deleted; those it cannot delete are left out.
// The temporary file of a write still under way matches too, so no write to this path may be
// running.
std::vector<std::string> RemoveStaleTempFiles(const std::string& path)
{
    std::vector<std::string> removed;
    std::string folder;
    std::string name;
    SplitPath(ToNativePath(path), folder, name);
    // A path ending in a slash has no file name, and its pattern would match temporary names that
    // belong to no particular file.
    if (name.empty())
        return removed;
    for (const std::string& entry : ListFolder(folder, LiteralPattern(TempBase(folder, name)) + kTempPattern))
    {
        const std::string full = folder + entry;
        struct stat st;
        // Only plain files of this user: never a folder, a link or another user's file.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(full.c_str()) == 0)
            removed.push_back(entry);
    }
    return removed;
}

// The temporary file lies in the target's own folder because rename replaces a file in one step
// only within one file system. Until then the old contents stay under the name. With `durable`,
// the data is synced before the rename.
bool WriteFileAtomic(const std::string& path, const std::string& contents, std::string* error, bool durable)
{
    const std::string native = ToNativePath(path);
    std::string folder;
    std::string base;
    SplitPath(native, folder, base);
    const std::string temp = folder + TempBase(folder, base) + kTempSuffix;
    // mkstemp writes the chosen name back into its argument, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    // The new file is private to its owner; fchmod opens it to other readers before it takes the
    // final name.
    int fd = ::mkstemp(name.data());
    if (fd < 0)
    {
        if (error)
            *error = "cannot create its temporary file: " + Reason(errno, temp);
        return false;
    }
    ::fchmod(fd, 0644);
    // write may take fewer bytes than asked, so each pass goes on from the count so far.
    size_t written = 0;
    while (written < contents.size())
    {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    bool ok = written == contents.size() && (!durable || ::fsync(fd) == 0);
    // Kept because close and unlink may overwrite errno before the reason is built.
    int savedErrno = errno;
    // close stands first so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(name.data(), native.c_str()) != 0)
    {
        savedErrno = errno;
        ok = false;
    }
    if (!ok)
    {
        ::unlink(name.data());
        if (error)
            *error = Reason(savedErrno, native);
    }
    return ok;
}

ReadStatus ReadFileBounded(const std::string& path, std::string& contents, std::size_t maxBytes, std::string* reason)
{
    contents.clear();
    const auto fail = [reason](ReadStatus status, const std::string& why) {
        if (reason)
            *reason = why;
        return status;
    };
    // Without O_NONBLOCK opening a named pipe would wait for a writer.
    const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // Only a name that leads nowhere is missing; anything else is there and refuses.
        const int error = errno;
        return fail(error == ENOENT || error == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unopenable,
                    std::strerror(error));
    }
    // The open descriptor is examined, not the path, so the check and the reads concern the same
    // file. Zeroed, the mode does not read as a folder if fstat fails.
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(ReadStatus::NotAFile, folder ? "it is a folder" : "it is not a regular file");
    }
    // The size is a hint only (files under /proc say 0): reading stops one byte past the
    // bound either way.
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes)
    {
        ::close(fd);
        return fail(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    if (st.st_size > 0)
        contents.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    ReadStatus status = ReadStatus::Ok;
    std::string why;
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            status = ReadStatus::Failed;
            why = std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        // Subtracting cannot wrap, as contents never exceeds maxBytes, while adding could overflow
        // with ReadFile's bound. With a bound of 10 and 8 bytes held, 2 more fit and 3 give
        // TooLarge.
        if (static_cast<std::size_t>(n) > maxBytes - contents.size())
        {
            status = ReadStatus::TooLarge;
            why = "larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (status != ReadStatus::Ok)
    {
        // A failed read hands back no partial contents and frees their memory.
        contents.clear();
        contents.shrink_to_fit();
        return fail(status, why);
    }
    return status;
}

bool ReadFile(const std::string& path, std::string& contents)
{
    // The largest size_t serves as no bound; the kind of failure is dropped.
    return ReadFileBounded(path, contents, static_cast<std::size_t>(-1)) == ReadStatus::Ok;
}

MoveStatus MoveWithoutReplacing(const std::string& path, const std::string& newPath, std::string* error)
{
    const std::string from = ToNativePath(path);
    const std::string to = ToNativePath(newPath);
    int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // A file system that cannot rename without replacing still links without replacing;
    // folders cannot be linked and stay where they are.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
    {
        result = ::link(from.c_str(), to.c_str());
        // For a moment both names lead to the file. If the old one cannot be removed, the new one
        // is taken away again, and the first errno is restored for the report below.
        if (result == 0 && ::unlink(from.c_str()) != 0)
        {
            const int saved = errno;
            ::unlink(to.c_str());
            errno = saved;
            result = -1;
        }
    }
    if (result == 0)
        return MoveStatus::Ok;
    const int saved = errno;
    if (error)
        *error = std::strerror(saved);
    // renameat2 and link both give EEXIST for a taken name, so either route reports TargetExists.
    return saved == EEXIST ? MoveStatus::TargetExists : MoveStatus::Failed;
}
} // namespace plat
