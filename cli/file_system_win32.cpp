/*
 * Answers the same file-system questions on Windows through the Win32 API. Folder listings and
 * wildcard matches both go through Find, which drives a FindFirstFileExW search owned by CFind,
 * skips the . and .. entries and throws std::system_error when the search fails. FactsOf and
 * CanonicalName open the path with OpenForAttributes, asking only for attribute access and sharing
 * everything, so files that other programs hold open can still be looked at.
 */
#include "cli/file_system.h"

#include <algorithm>
#include <system_error>

#include <windows.h>

#include "framework/file_path.h"

namespace fs = std::filesystem;

namespace {

// Closes a search handle of FindFirstFileExW when it goes.
class CFind {
public:
    // Starts the search at once and fills data with the first match; a failed start leaves an
    // invalid handle for Found to report.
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

// The entries that pattern finds, in the folder that folderPath names.
std::vector<FolderEntry> Find(const fs::path& pattern, const fs::path& folderPath)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    const CFind find(pattern, data);
    if (!find.Found()) {
        const DWORD error = ::GetLastError();
        // A pattern that matches nothing gives an empty listing, not an error.
        if (error == ERROR_FILE_NOT_FOUND)
            return entries;
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    do {
        if (IsDots(data))
            continue;
        // Only the directory attribute decides the kind: anything else, devices included, is taken
        // for a regular file, and the reparse-point flag marks links.
        const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({folderPath / data.cFileName, folder ? FileKind::folder : FileKind::regular,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (find.Next(data));
    // FindNextFileW returns false both at the end and on a failure; only ERROR_NO_MORE_FILES means
    // the listing is complete.
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
    return entries;
}

// Reading attributes is allowed whatever sharing others asked for.
HANDLE OpenForAttributes(const fs::path& path)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well as a file.
    return ::CreateFileW(SystemFilePath(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::optional<FileFacts> FactsOf(const fs::path& path)
{
    const HANDLE file = OpenForAttributes(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileFacts> facts;
    BY_HANDLE_FILE_INFORMATION information;
    // Consoles, pipes and other handles that are not disk files are kind other; a disk file whose
    // information cannot be read yields no facts.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        facts = FileFacts{FileKind::other};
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
    // A path whose attributes cannot be read, such as one that does not exist yet, counts as
    // writable.
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::optional<fs::path> CanonicalName(const fs::path& path)
{
    const HANDLE file = OpenForAttributes(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    // Given too small a buffer the call returns the size needed with the terminator, so one retry
    // at that size suffices; e.g. a 300-character name against the 260 of MAX_PATH returns 301,
    // and the second call returns 300.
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
    return Find(folder / L"*", folder);
}

std::optional<std::vector<fs::path>> ExpandWildcards(const fs::path& argument)
{
    // Only the last component is matched: a wildcard in a folder's name stays as it is, and no
    // wildcard at all gives nothing.
    if (argument.filename().native().find_first_of(L"*?") == std::wstring::npos)
        return std::nullopt;
    std::vector<fs::path> matches;
    try {
        for (const FolderEntry& entry : Find(argument, argument.parent_path()))
            matches.push_back(entry.path);
    } catch (const std::system_error&) {
        return matches;  // a folder that cannot be read holds no match either
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}
