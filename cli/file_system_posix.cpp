/*
 * Answers file-system questions on POSIX: stat gives a path's kind with its device and inode pair,
 * a directory iterator lists a folder's entries with their kinds and link flags, and no wildcards
 * are expanded.
 */
#include "cli/file_system.h"

#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Maps stat's mode bits to a kind; character and block devices both count as devices, and sockets
// and the rest fall to other.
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
    std::error_code ignored;
    return entry.is_regular_file(ignored) ? FileKind::regular
           : entry.is_directory(ignored)  ? FileKind::folder
                                          : FileKind::other;
}

}  // namespace

std::optional<FileFacts> FactsOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A chain of links that never ends gets its own kind rather than no facts.
        if (errno == ELOOP)
            return FileFacts{FileKind::linkLoop, {}};
        return std::nullopt;
    }
    return FileFacts{KindOf(info.st_mode), {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
}

std::vector<FolderEntry> ReadFolder(const fs::path& folder)
{
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        entries.push_back({entry->path(), KindOf(*entry), entry->is_symlink(ignored)});
    }
    if (error)
        throw std::system_error(error);
    return entries;
}

// Always nothing: wildcards are not matched here.
std::optional<std::vector<fs::path>> ExpandWildcards(const fs::path&)
{
    return std::nullopt;
}
