#include "cli/file_system.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

FileKind KindOf(mode_t mode)
{
    return S_ISREG(mode) ? FileKind::regular : S_ISDIR(mode) ? FileKind::folder : FileKind::other;
}

FileKind KindOf(fs::file_type type)
{
    return type == fs::file_type::regular ? FileKind::regular
           : type == fs::file_type::directory ? FileKind::folder
                                               : FileKind::other;
}

}  // namespace

std::optional<FileFacts> FactsOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileFacts{KindOf(info.st_mode), {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
}

std::vector<FolderEntry> ReadFolder(const fs::path& folder)
{
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        entries.push_back({entry->path(), KindOf(entry->status(ignored).type()), entry->is_symlink(ignored)});
    }
    if (error)
        throw std::system_error(error);
    return entries;
}

std::optional<std::vector<fs::path>> ExpandWildcards(const fs::path&)
{
    return std::nullopt;
}
