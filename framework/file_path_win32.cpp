/*
 * Converts between wide Windows paths and UTF-8 or ANSI code-page text. It also gives paths in the
 * absolute form that the system file functions take, using the long-path prefix when a path nears
 * MAX_PATH.
 */
#include "framework/file_path.h"

#include <windows.h>

#include "framework/wide_text.h"

namespace {

std::wstring FullPath(const std::wstring& path)
{
    // Called with no buffer, this returns the size needed, counting the terminating null.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;  // the file function that gets it reports what is wrong
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // The second call returns the length without the null. A result that is not below size means
    // failure, or a path that changed in between; the string is then cleared so the given path is
    // returned.
    full.resize(length < size ? length : 0);
    return full.empty() ? path : full;
}

}  // namespace

std::string FilePathText(const std::filesystem::path& path)
{
    return NarrowText(CP_UTF8, path.native());
}

std::filesystem::path FilePathFromText(std::string_view text)
{
    return std::filesystem::path(WideText(CP_UTF8, text));
}

std::filesystem::path FilePathFromAnsi(const char* path)
{
    return std::filesystem::path(WideText(CP_ACP, path));
}

std::string FilePathAnsiText(const std::filesystem::path& path)
{
    return NarrowText(CP_ACP, path.native());
}

std::wstring SystemFilePath(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    if (given.empty() || given.rfind(L"\\\\?\\", 0) == 0 || given.rfind(L"\\\\.\\", 0) == 0)
        return given;
    const std::wstring full = FullPath(given);
    if (full.size() < MAX_PATH - 12)  // room for the name of a temporary file beside it
        return full;
    // A UNC path such as \\server\share\x becomes \\?\UNC\server\share\x.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
