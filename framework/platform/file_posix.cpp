/*
 * Implements CFile on POSIX descriptors and maps errno values to CFileException causes. OpenNamed
 * opens without blocking and refuses anything but a regular file. Read and Write loop over partial
 * transfers and interrupted calls, and each failure copies errno before anything else can change
 * it, then raises it with the file's name.
 */
#include "framework/platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/platform/errno_cause.h"

int ErrnoToCause(int error)
{
    switch (error) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    // EEXIST and EISDIR both read as access denied; EISDIR also stands for any file that is not
    // regular, which OpenNamed refuses.
    case EEXIST:
    case EISDIR:
        return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

namespace {

// Without O_NONBLOCK the open of a pipe would wait for its other end.
int OpenFlagsFor(std::uint32_t flags)
{
    const int access = (flags & CFile::modeWrite) ? O_WRONLY : O_RDONLY;
    // modeRead is 0, so a missing modeWrite means read-only; modeCreate also empties a file that
    // already exists.
    return O_CLOEXEC | O_NONBLOCK | access | ((flags & CFile::modeCreate) ? O_CREAT | O_TRUNC : 0);
}

// A directory opens for reading on POSIX; refuse it as Windows does, and
// anything else that is not a regular file with it.
bool IsRegularFile(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CFile::~CFile()
{
    if (IsOpen())
        ::close(static_cast<int>(m_hFile));
}

bool CFile::OpenNamed(const std::filesystem::path& path, const CString& name, std::uint32_t flags, CFileException* error)
{
    // Sharing modes have no POSIX counterpart; they are honoured on Windows only.
    int fd = ::open(path.c_str(), OpenFlagsFor(flags), 0666);
    // Copied at once, since the close below may change errno.
    int openError = errno;
    if (fd >= 0 && !IsRegularFile(fd)) {
        ::close(fd);
        fd = -1;
        // A folder, device or pipe is reported as EISDIR, which maps to accessDenied.
        openError = EISDIR;
    }
    if (fd < 0) {
        if (error)
            *error = CFileException(ErrnoToCause(openError), openError, name);
        return false;
    }
    // O_NONBLOCK stays: it changes nothing for the regular file kept open.
    m_hFile = fd;
    m_strFileName = name;
    return true;
}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from)
{
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    // An offset that would land before the start of the file fails, and the failure is raised with
    // the file's name.
    const off_t position = ::lseek(static_cast<int>(m_hFile), static_cast<off_t>(offset), whence);
    if (position < 0)
        ThrowLastError();
    return static_cast<std::uint64_t>(position);
}

std::uint32_t CFile::Read(void* buffer, std::uint32_t count)
{
    auto* bytes = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        // Partial reads loop on; only a zero return, the end of the file, stops the loop early.
        const ssize_t got = ::read(static_cast<int>(m_hFile), bytes + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowLastError();
        if (got == 0)
            break;
        done += static_cast<std::uint32_t>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, std::uint32_t count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(static_cast<int>(m_hFile), bytes + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            ThrowLastError();
        // A write that takes nothing would loop forever, so it is reported as a full disk.
        if (put == 0)
            AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
        done += static_cast<std::uint32_t>(put);
    }
}

void CFile::Flush()
{
    if (::fsync(static_cast<int>(m_hFile)) != 0)
        ThrowLastError();
}

void CFile::Close()
{
    const int fd = static_cast<int>(m_hFile);
    // The handle and name are cleared before the close, so a failing close still leaves the object
    // closed, and the destructor does not close the descriptor again.
    m_hFile = hFileNull;
    m_strFileName = CString();
    if (fd >= 0 && ::close(fd) != 0)
        AfxThrowFileException(ErrnoToCause(errno), errno);
}

void CFile::ThrowLastError() const
{
    // Copied first, since building the exception may change errno.
    const int error = errno;
    AfxThrowFileException(ErrnoToCause(error), error, m_strFileName);
}
