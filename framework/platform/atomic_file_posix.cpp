#include "framework/platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "framework/platform/errno_cause.h"
#include "framework/platform/file_path.h"

namespace {

namespace fs = std::filesystem;

CFileException ErrnoException(int error, const CString& name)
{
    return CFileException(ErrnoToCause(error), error, name);
}

// A symbolic link stays a link: the file it leads to is the one replaced.
fs::path ResolvedTarget(const fs::path& target)
{
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (!resolved)
        return target;
    const fs::path result(resolved);
    std::free(resolved);
    return result;
}

// The file that will be replaced, if there is one. Only a regular file is
// ever replaced: never a folder, a device or a pipe.
std::optional<struct stat> ExistingFile(const fs::path& path, const CString& targetName)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw ErrnoException(errno, targetName);
    }
    if (!S_ISREG(info.st_mode))
        throw ErrnoException(EISDIR, targetName);
    return info;
}

fs::path FolderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

std::string RandomName()
{
    // A generator per thread, so that several threads may save files at once.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".veltrane-%016llx.tmp", static_cast<unsigned long long>(generator()));
    return name;
}

// Gives path the owner, where allowed, and the permission bits of the
// replaced file. Set last, so that even a read-only mode can be kept.
void TakeOverOwnerAndMode(const fs::path& path, const struct stat& replaced, const CString& targetName)
{
    // Only root may give a file away, and only to a group of its owner's;
    // where neither is allowed the file stays the writer's, as a new one would.
    [[maybe_unused]] const bool owned = ::chown(path.c_str(), replaced.st_uid, replaced.st_gid) == 0 ||
                                        ::chown(path.c_str(), static_cast<uid_t>(-1), replaced.st_gid) == 0;
    if (::chmod(path.c_str(), replaced.st_mode & 07777) != 0)
        throw ErrnoException(errno, targetName);
}

}  // namespace

// Creates a new empty file with a name of its own in the folder of the
// replaced file. Only its writer may read it until it takes over the
// replaced file's mode.
void CAtomicFile::CreateTemporary()
{
    m_replacedPath = ResolvedTarget(m_targetPath);
    const bool replacing = ExistingFile(m_replacedPath, m_strTargetName).has_value();
    // A file that this user may not write is not replaced either, though the folder would allow it.
    if (replacing && ::faccessat(AT_FDCWD, m_replacedPath.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw ErrnoException(EACCES, m_strTargetName);
    const fs::path folder = FolderOf(m_replacedPath);
    for (;;) {
        m_tempPath = folder / RandomName();
        KeepTemporaryName();
        const int fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        ForgetTemporaryName();
        if (error == ENOENT || error == ENOTDIR)  // the folder itself is missing
            throw CFileException(CFileException::badPath, error, m_strTargetName);
        if (error == EACCES || error == EPERM || error == EROFS)
            throw ErrnoException(error, NameOf(folder));
        if (error != EEXIST)
            throw ErrnoException(error, m_strTargetName);
    }
}

void CAtomicFile::ReplaceTarget()
{
    if (const std::optional<struct stat> replaced = ExistingFile(m_replacedPath, m_strTargetName))
        TakeOverOwnerAndMode(m_tempPath, *replaced, m_strTargetName);
    if (::rename(m_tempPath.c_str(), m_replacedPath.c_str()) != 0)
        throw ErrnoException(errno, m_strTargetName);
}

void CAtomicFile::RemoveTemporary() noexcept
{
    RemoveFileNow(m_tempPath.c_str());
    ForgetTemporaryName();
}

void CAtomicFile::RemoveFileNow(const fs::path::value_type* name) noexcept
{
    ::unlink(name);
}

bool CAtomicFile::FlushesEachFile(Flush flush)
{
    return flush == Flush::now;
}

// A file system is synced through any folder on it, once.
void SyncFileSystemsOf(const std::vector<fs::path>& files)
{
    std::vector<dev_t> synced;
    for (const fs::path& file : files) {
        const fs::path folder = FolderOf(file);
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0)
            throw ErrnoException(errno, FilePathText(folder));
        if (std::find(synced.begin(), synced.end(), info.st_dev) != synced.end())
            continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw ErrnoException(errno, FilePathText(folder));
        const bool syncedWell = ::syncfs(fd) == 0;
        const int error = errno;
        ::close(fd);
        if (!syncedWell)
            throw ErrnoException(error, FilePathText(folder));
        synced.push_back(info.st_dev);
    }
}
