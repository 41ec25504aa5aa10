/*
 * The Windows forms of the file-name helpers on UTF-16 names: text goes through UTF-8 or the ANSI
 * code page, and GetFullPathNameW completes names. SystemFilePath and FullFilePath both start from
 * FullPath; the first adds the long-name prefix when the name is long, the second strips any
 * prefix and trailing backslashes.
 */
#include "framework/platform/file_path.h"

#include <algorithm>

#include <windows.h>

#include "framework/platform/wide_text.h"

namespace {

std::wstring FullPath(const std::wstring& path)
{
    // The first call asks only for the size, counting the ending null, and the second returns the
    // length without it, so a size of 8 gives 7 characters. A length of 0, or one not below the
    // size, leaves the name as given.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;  // the file function that gets it reports what is wrong
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full.empty() ? path : full;
}

bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The full name without the \\?\ or \\.\ that lets it pass the system's
// checks: Z:\a for \\?\Z:\a, \\server\share\a for \\?\UNC\server\share\a.
std::wstring PlainPath(const std::wstring& full)
{
    if (full.rfind(L"\\\\?\\", 0) != 0 && full.rfind(L"\\\\.\\", 0) != 0)
        return full;
    const std::wstring rest = full.substr(4);
    // The UNC part is matched without regard to case.
    if (rest.size() >= 4 && ::CompareStringOrdinal(rest.c_str(), 4, L"UNC\\", 4, TRUE) == CSTR_EQUAL)
        return L"\\\\" + rest.substr(4);
    // Any other prefixed form stays whole.
    return rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == L':' ? rest : full;
}

// How many characters of a full name its root takes: Z:\ or \\server\share.
std::size_t RootLength(const std::wstring& full)
{
    if (full.rfind(L"\\\\", 0) != 0)
        return full.size() >= 3 && full[1] == L':' ? 3 : 0;
    const std::size_t server = full.find(L'\\', 2);
    if (server == std::wstring::npos)
        return full.size();
    const std::size_t share = full.find(L'\\', server + 1);
    // For \\server\share\a the root ends just before the backslash that follows share.
    return share == std::wstring::npos ? full.size() : share;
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
    // MAX_PATH is 260, so names of up to 247 characters stay plain.
    if (full.size() < MAX_PATH - 12)  // room for the name of a temporary file beside it
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::filesystem::path FullFilePath(const std::filesystem::path& path)
{
    std::wstring full = PlainPath(FullPath(path.native()));
    while (full.size() > std::max<std::size_t>(RootLength(full), 1) && full.back() == L'\\')
        full.pop_back();  // Z:\a\ names the folder Z:\a
    return std::filesystem::path(full);
}

std::optional<std::filesystem::path> FolderAbove(const std::filesystem::path& full)
{
    const std::wstring& name = full.native();
    const std::size_t root = RootLength(name);
    const std::size_t last = name.find_last_of(L'\\');
    if (root == 0 || name.size() <= root || last == std::wstring::npos)
        return std::nullopt;
    return std::filesystem::path(name.substr(0, std::max(last, root)));
}
