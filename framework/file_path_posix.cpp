/*
 * On POSIX a native path is already a byte string, so every conversion to or from text returns
 * those bytes unchanged.
 */
#include "framework/file_path.h"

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
