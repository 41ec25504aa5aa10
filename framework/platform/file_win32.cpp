/*
 * Implements CFile over a Win32 handle kept as an integer in m_hFile. OpenNamed turns the mode
 * flags into CreateFileW's access, sharing and disposition, and it accepts only disk files. The
 * name it stores goes into the exceptions that later calls raise. Reads and writes go in pieces of
 * at most kLargestTransfer bytes, and a failure raises a CFileException built from GetLastError.
 */
#include "framework/platform/file.h"

#include <algorithm>

#include <windows.h>

#include "framework/platform/file_path.h"

namespace {

DWORD AccessFor(std::uint32_t flags)
{
    // Write mode opens for writing only; without it the file is opened for reading only.
    return (flags & CFile::modeWrite) ? GENERIC_WRITE : GENERIC_READ;
}

// Exclusive, or others may read but not write; either may let others delete.
DWORD ShareFor(std::uint32_t flags)
{
    return ((flags & CFile::shareDenyWrite) ? FILE_SHARE_READ : 0) | ((flags & CFile::shareDelete) ? FILE_SHARE_DELETE : 0);
}

DWORD DispositionFor(std::uint32_t flags)
{
    // modeCreate creates the file or empties an existing one; otherwise the file must already
    // exist.
    return (flags & CFile::modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
}

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// Single reads and writes of 64 MB or more fail on network shares.
constexpr std::uint32_t kLargestTransfer = 4u << 20;

}  // namespace

CFile::~CFile()
{
    if (IsOpen())
        ::CloseHandle(AsHandle(m_hFile));
}

bool CFile::OpenNamed(const std::filesystem::path& path, const CString& name, std::uint32_t flags, CFileException* error)
{
    HANDLE file = ::CreateFileW(SystemFilePath(path).c_str(), AccessFor(flags), ShareFor(flags), nullptr,
                                DispositionFor(flags), FILE_ATTRIBUTE_NORMAL, nullptr);
    // Taken at once, because the CloseHandle below can change the last error.
    DWORD openError = ::GetLastError();
    // A device such as CON or a pipe opens too, and reading it could wait for ever.
    if (file != INVALID_HANDLE_VALUE && ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        // A handle to something other than a disk file is refused and reported as access denied.
        openError = ERROR_ACCESS_DENIED;
    }
    if (file == INVALID_HANDLE_VALUE) {
        const long osError = static_cast<long>(openError);
        if (error)
            *error = CFileException(CFileException::OsErrorToException(osError), osError, name);
        return false;
    }
    m_hFile = reinterpret_cast<std::intptr_t>(file);
    m_strFileName = name;
    return true;
}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from)
{
    const DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(AsHandle(m_hFile), distance, &position, method))
        ThrowLastError();
    return static_cast<std::uint64_t>(position.QuadPart);
}

std::uint32_t CFile::Read(void* buffer, std::uint32_t count)
{
    auto* bytes = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        DWORD got = 0;
        // Each piece is at most 4 MB, so a 10 MB request takes three reads: 4, 4 and 2 MB.
        if (!::ReadFile(AsHandle(m_hFile), bytes + done, std::min(count - done, kLargestTransfer), &got, nullptr))
            ThrowLastError();
        // Zero bytes means end of file: fewer than count bytes are returned, not an error.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void CFile::Write(const void* buffer, std::uint32_t count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    for (std::uint32_t done = 0; done < count;) {
        const DWORD piece = std::min(count - done, kLargestTransfer);
        DWORD put = 0;
        if (!::WriteFile(AsHandle(m_hFile), bytes + done, piece, &put, nullptr))
            ThrowLastError();
        // A write that succeeds but puts fewer bytes than asked is raised as a full disk, with
        // system error -1.
        if (put < piece)
            AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
        done += put;
    }
}

void CFile::Flush()
{
    if (!::FlushFileBuffers(AsHandle(m_hFile)))
        ThrowLastError();
}

void CFile::Close()
{
    const HANDLE file = AsHandle(m_hFile);
    // The members are cleared before closing, so a CloseHandle that fails and throws has still let
    // go of the handle and the name.
    m_hFile = hFileNull;
    m_strFileName = CString();
    if (file != INVALID_HANDLE_VALUE && !::CloseHandle(file)) {
        const long osError = static_cast<long>(::GetLastError());
        AfxThrowFileException(CFileException::OsErrorToException(osError), osError);
    }
}

void CFile::ThrowLastError() const
{
    const long osError = static_cast<long>(::GetLastError());
    // Must run straight after the call that failed, before anything else sets the last error.
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}
