#include "framework/platform/file_system.h"

#include <algorithm>
#include <system_error>

#include <windows.h>

#include "framework/platform/file_path.h"

namespace fs = std::filesystem;

namespace {

// Closes a search handle of FindFirstFileExW when it goes.
class CFind {
public:
    CFind(const fs::path& pattern, WIN32_FIND_DATAW& data)
        : m_handle(::FindFirstFileExW(SystemFilePath(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                      nullptr, FIND_FIRST_EX_LARGE_FETCH))
    {
    }
    ~CFind()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::FindClose(m_handle);
    }
    CFind(const CFind&) = delete;
    CFind& operator=(const CFind&) = delete;

    bool Found() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAW& data) const { return ::FindNextFileW(m_handle, &data) != 0; }

private:
    HANDLE m_handle;
};

bool IsDots(const WIN32_FIND_DATAW& data)
{
    return std::wstring_view(data.cFileName) == L"." || std::wstring_view(data.cFileName) == L"..";
}

// name in capitals, as the file system compares names in any script.
std::wstring CapitalLetters(std::wstring_view name)
{
    std::wstring capitals(name);
    const int length = static_cast<int>(name.size());
    if (length > 0)
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length, capitals.data(), length, nullptr, nullptr, 0);
    return capitals;
}

// Whether Windows takes name for a device in whatever folder: CON, PRN,
// AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (with ¹, ² and ³ too), in any
// letter case, before any extension or trailing spaces.
bool IsDeviceName(std::wstring_view name)
{
    std::wstring base = CapitalLetters(name.substr(0, name.find_first_of(L".:")));
    base.erase(base.find_last_not_of(L' ') + 1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
        if (base == device)
            return true;
    }
    const bool numbered = base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT"));
    const wchar_t digit = numbered ? base[3] : L'\0';
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

FileKind KindOfOther(DWORD fileType)
{
    return fileType == FILE_TYPE_CHAR ? FileKind::device : fileType == FILE_TYPE_PIPE ? FileKind::pipe : FileKind::other;
}

// How many code units of text its first character takes: two for a surrogate pair.
std::size_t CharacterLength(std::wstring_view text)
{
    return text.size() >= 2 && IS_HIGH_SURROGATE(text[0]) && IS_LOW_SURROGATE(text[1]) ? 2 : 1;
}

// Whether name matches pattern, both in capitals: * stands for any run of
// characters and ? for one. Where a * fails, it takes one more character.
bool MatchesWildcards(std::wstring_view pattern, std::wstring_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t afterStar = std::wstring_view::npos;  // where the pattern goes on after the last *
    std::size_t starTakesUpTo = 0;                    // the end of what that * takes
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            afterStar = ++p;
            starTakesUpTo = n;
        } else if (p < pattern.size() && pattern[p] == L'?') {
            ++p;
            n += CharacterLength(name.substr(n));
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (afterStar != std::wstring_view::npos) {
            p = afterStar;
            starTakesUpTo += CharacterLength(name.substr(starTakesUpTo));
            n = starTakesUpTo;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// As in Windows' own commands, a pattern that ends in .* also takes names
// without that dot: *.* takes every name.
bool MatchesName(std::wstring_view pattern, std::wstring_view name)
{
    return MatchesWildcards(pattern, name) ||
           (pattern.ends_with(L".*") && MatchesWildcards(pattern.substr(0, pattern.size() - 2), name));
}

// Reading attributes is allowed whatever sharing others asked for.
HANDLE OpenForAttributes(const fs::path& path)
{
    return ::CreateFileW(SystemFilePath(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::optional<FileFacts> FactsOf(const fs::path& path)
{
    if (IsDeviceName(path.filename().native()))
        return FileFacts{FileKind::device};
    const HANDLE file = OpenForAttributes(path);
    if (file == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_CANT_RESOLVE_FILENAME)
            return FileFacts{FileKind::linkLoop};
        return std::nullopt;
    }
    std::optional<FileFacts> facts;
    BY_HANDLE_FILE_INFORMATION information;
    if (const DWORD type = ::GetFileType(file); type != FILE_TYPE_DISK) {
        facts = FileFacts{KindOfOther(type)};
    } else if (::GetFileInformationByHandle(file, &information)) {
        const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts = FileFacts{folder ? FileKind::folder : FileKind::regular};
    }
    ::CloseHandle(file);
    return facts;
}

bool MayWrite(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(SystemFilePath(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::optional<fs::path> CanonicalName(const fs::path& path)
{
    const HANDLE file = OpenForAttributes(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    if (length >= name.size()) {
        name.resize(length);
        length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= name.size())
        return std::nullopt;
    name.resize(length);
    return fs::path(name);
}

std::vector<FolderEntry> ReadFolder(const fs::path& folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    const CFind find(folder / L"*", data);
    if (!find.Found()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return entries;
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    do {
        if (IsDots(data))
            continue;
        const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({folder / data.cFileName, directory ? FileKind::folder : FileKind::regular,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (find.Next(data));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
    return entries;
}

// The folder search of Windows would match the short names (A~1.P3D) too,
// and so take a.p3d_old for *.p3d: the long names are matched here instead.
std::optional<std::vector<fs::path>> ExpandWildcards(const fs::path& argument)
{
    const std::wstring pattern = CapitalLetters(argument.filename().native());
    if (pattern.find_first_of(L"*?") == std::wstring::npos)
        return std::nullopt;
    std::vector<fs::path> matches;
    try {
        for (const FolderEntry& entry : ReadFolder(argument.parent_path())) {
            if (MatchesName(pattern, CapitalLetters(entry.path.filename().native())))
                matches.push_back(entry.path);
        }
    } catch (const std::system_error&) {
        return matches;  // a folder that cannot be read holds no match either
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}
