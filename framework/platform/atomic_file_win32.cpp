#include "framework/platform/atomic_file.h"

#include <cstdint>
#include <random>
#include <string>

#include <windows.h>

#include "framework/platform/file_path.h"

namespace {

namespace fs = std::filesystem;

CFileException WindowsException(DWORD error, const CString& name)
{
    return CFileException(CFileException::OsErrorToException(static_cast<long>(error)), static_cast<long>(error), name);
}

// The attributes that a replacing file takes over from the replaced one.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The attributes of the target, or INVALID_FILE_ATTRIBUTES when there is none
// yet. A read-only file is refused rather than replaced, and so is a folder.
DWORD TargetAttributes(const fs::path& target, const CString& targetName)
{
    const DWORD attributes = ::GetFileAttributesW(SystemFilePath(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        throw WindowsException(ERROR_ACCESS_DENIED, targetName);
    return attributes;
}

// A file that another program holds open cannot be replaced by a rename;
// find out before anything moves, and report it as the sharing violation it is.
void RefuseTargetHeldOpen(const fs::path& target, const CString& targetName)
{
    const HANDLE file = ::CreateFileW(SystemFilePath(target).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return;
    }
    if (::GetLastError() == ERROR_SHARING_VIOLATION)
        throw WindowsException(ERROR_SHARING_VIOLATION, targetName);
}

std::wstring RandomName()
{
    // A generator per thread, so that several threads may save files at once.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t value = generator();
    std::wstring name = L"vlt";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += L"0123456789abcdef"[(value >> shift) & 15];
    return name + L".tmp";
}

}  // namespace

// Creates a new empty file with a name of its own in the target's folder.
void CAtomicFile::CreateTemporary()
{
    m_replacedPath = m_targetPath;
    const DWORD attributes = TargetAttributes(m_targetPath, m_strTargetName);
    m_nKeptAttributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
    const fs::path folder = m_targetPath.parent_path();
    for (;;) {
        m_tempPath = folder / RandomName();
        KeepTemporaryName();
        const HANDLE file = ::CreateFileW(SystemFilePath(m_tempPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = ::GetLastError();
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return;
        }
        ForgetTemporaryName();
        if (error == ERROR_ACCESS_DENIED)
            throw WindowsException(error, NameOf(folder.empty() ? fs::path(".") : folder));
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw WindowsException(error, m_strTargetName);
    }
}

// One rename replaces the target, so that it is never missing; the new file
// takes over the old one's attributes first.
void CAtomicFile::ReplaceTarget()
{
    RefuseTargetHeldOpen(m_targetPath, m_strTargetName);
    if (m_nKeptAttributes != 0 && !::SetFileAttributesW(SystemFilePath(m_tempPath).c_str(), m_nKeptAttributes))
        throw WindowsException(::GetLastError(), m_strTargetName);
    if (!::MoveFileExW(SystemFilePath(m_tempPath).c_str(), SystemFilePath(m_targetPath).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw WindowsException(::GetLastError(), m_strTargetName);
}

void CAtomicFile::RemoveTemporary() noexcept
{
    RemoveFileNow(m_tempPath.c_str());
    ForgetTemporaryName();
}

// The temporary files are open with their deletion shared: each goes when
// the process's handles close.
void CAtomicFile::RemoveFileNow(const fs::path::value_type* name) noexcept
{
    try {
        ::DeleteFileW(SystemFilePath(name).c_str());
    } catch (...) {
        // A name that cannot be made into a system path names no file either.
    }
}

bool CAtomicFile::FlushesEachFile(Flush)
{
    return true;
}

void SyncFileSystemsOf(const std::vector<fs::path>&) {}
