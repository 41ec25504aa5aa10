/*
 * Answers the platform's file questions on POSIX through stat, faccessat, realpath and
 * std::filesystem: the kind of file a path leads to, whether it may be written, its canonical name
 * and the entries of a folder. ExpandWildcards always answers nullopt here.
 */
#include "framework/platform/file_system.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Character and block devices both count as device; sockets and any other type count as other.
FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::regular;
    if (S_ISDIR(mode))
        return FileKind::folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::device;
    return S_ISFIFO(mode) ? FileKind::pipe : FileKind::other;
}

// The kind of file an entry leads to, from the type the folder gives for
// it where it can: only links are asked about.
FileKind KindOf(const fs::directory_entry& entry)
{
    // Errors are discarded: a check that fails answers false, so the entry then counts as other.
    std::error_code ignored;
    return entry.is_regular_file(ignored) ? FileKind::regular
           : entry.is_directory(ignored)  ? FileKind::folder
                                          : FileKind::other;
}

}  // namespace

std::optional<FileFacts> FactsOf(const fs::path& path)
{
    struct stat info {};
    // stat follows links, so the kind is that of the final target; a loop of links fails with
    // ELOOP and is reported as linkLoop rather than as absent.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ELOOP)
            return FileFacts{FileKind::linkLoop};
        return std::nullopt;
    }
    return FileFacts{KindOf(info.st_mode)};
}

bool MayWrite(const fs::path& path)
{
    // Only a refusal (no permission, or a read-only file system) answers false. Any other failure,
    // such as a missing file, answers true and leaves the write itself to report it.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EPERM && errno != EROFS);
}

std::optional<fs::path> CanonicalName(const fs::path& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::nullopt;
    fs::path name(resolved);
    std::free(resolved);
    return name;
}

std::vector<FolderEntry> ReadFolder(const fs::path& folder)
{
    std::vector<FolderEntry> entries;
    std::error_code error;
    // An error on opening or on advancing ends the loop and is thrown below, and the entries
    // already read are dropped.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        entries.push_back({entry->path(), KindOf(*entry), entry->is_symlink(ignored)});
    }
    if (error)
        throw std::system_error(error);
    return entries;
}

std::optional<std::vector<fs::path>> ExpandWildcards(const fs::path&)
{
    return std::nullopt;
}
