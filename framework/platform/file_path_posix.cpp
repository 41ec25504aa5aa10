/*
 * The POSIX forms of the file-name helpers, where a path's bytes are its text, so the conversions
 * hand the bytes over unchanged.
 */
#include "framework/platform/file_path.h"

std::string FilePathText(const std::filesystem::path& path)
{
    return path.native();
}

std::filesystem::path FilePathFromText(std::string_view text)
{
    return std::filesystem::path(text);
}

std::filesystem::path FilePathFromAnsi(const char* path)
{
    return std::filesystem::path(path);
}

std::string FilePathAnsiText(const std::filesystem::path& path)
{
    return path.native();
}

std::filesystem::path FullFilePath(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the absolute name cannot be had, for instance when the current folder cannot be read, the
    // name as given is only normalised.
    std::filesystem::path full = (error ? path : absolute).lexically_normal();
    if (!full.has_filename() && full.has_relative_path())
        full = full.parent_path();  // a/b/ names the folder a/b
    return full;
}

std::optional<std::filesystem::path> FolderAbove(const std::filesystem::path& full)
{
    // "/" has no folder above it; "/a" gives "/".
    if (!full.has_relative_path())
        return std::nullopt;
    return full.parent_path();
}
