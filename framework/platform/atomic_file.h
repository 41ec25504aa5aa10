#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "framework/platform/ansi_string.h"
#include "framework/platform/file.h"

struct TemporaryNameSlot;

// Replaces a file all or nothing. Open (or the constructor) creates a
// temporary file in the target's folder, and the caller writes the new
// content to GetFile(). Commit flushes and closes it and renames it over the
// target in one step, keeping the target's owner where allowed and
// permissions (POSIX) or attributes (Windows). A target that the user may not
// write (POSIX permissions, the Windows read-only attribute) is refused as
// access denied, as is a folder. Until Commit succeeds the target stays exactly as it was, and at
// no moment is it missing; without Commit the destructor removes the
// temporary file. Every failure raises CFileException naming the target,
// except that of Open, which fills the file-error record as CFile::Open does,
// and a folder that refuses the temporary file, which is named itself.
class CAtomicFile {
public:
    CAtomicFile() = default;
    explicit CAtomicFile(const char* targetPath);
    explicit CAtomicFile(const std::filesystem::path& targetPath);
    // Creates the temporary file for targetPath; false, with *pError filled
    // when given, and nothing left behind when that fails. Failures name an
    // ANSI path as given and a wide one as FilePathText does.
    bool Open(const char* targetPath, CFileException* pError = nullptr);
    bool Open(const std::filesystem::path& targetPath, CFileException* pError = nullptr);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    CFile& GetFile() { return m_file; }
    const std::filesystem::path& TargetPath() const { return m_targetPath; }
    // Flushes and closes the temporary file and renames it over the target:
    // Finish(Flush::now), then Replace().
    void Commit();

    // How a finished temporary file reaches the disk: flushed at once, or
    // with every other write to its file system when the caller calls
    // SyncFileSystemsOf for a whole group of saves (Windows flushes each).
    enum class Flush { now, withOthers };
    // Closes the temporary file with the new content; the target is as it was.
    void Finish(Flush flush);
    // Renames the finished temporary file over the target in one step.
    void Replace();

    // Removes the temporary files of every CAtomicFile not yet committed, for
    // a process that is about to end at once: any thread or signal handler
    // may call it, and no temporary file is forgotten from then on.
    static void RemoveTemporaryFilesNow() noexcept;

private:
    bool OpenNamed(const std::filesystem::path& targetPath, const CString& targetName, bool ansiNames, CFileException* pError);
    // The platform's part of Finish: whether the temporary file is flushed.
    static bool FlushesEachFile(Flush flush);
    void OpenTemporary();
    void CloseTemporary();
    // The name that failures give path: in the form that the target was given.
    CString NameOf(const std::filesystem::path& path) const;
    // The platform's part: an empty temporary file beside the target.
    void CreateTemporary();
    void ReplaceTarget();
    void RemoveTemporary() noexcept;
    // Removes the file of that name; on POSIX what a signal handler may do.
    static void RemoveFileNow(const std::filesystem::path::value_type* name) noexcept;
    // Keeps the temporary file's name for RemoveTemporaryFilesNow, or forgets it.
    void KeepTemporaryName() noexcept;
    void ForgetTemporaryName() noexcept;

    std::filesystem::path m_targetPath;
    std::filesystem::path m_replacedPath;  // the target, or on POSIX the file its symbolic link leads to
    std::filesystem::path m_tempPath;
    CString m_strTargetName;
    bool m_bAnsiNames = false;
    std::uint32_t m_nKeptAttributes = 0;  // Windows: the replaced file's attributes that the new one takes
    TemporaryNameSlot* m_pTemporaryName = nullptr;  // where RemoveTemporaryFilesNow finds its name
    CFile m_file;
    bool m_bFinished = false;
    bool m_bCommitted = false;
};

// Makes every write so far to the file systems that hold files durable: on
// POSIX one sync of each file system, which takes a group of saves finished
// with Flush::withOthers to the disk at once, and after their renames the
// renames too; nothing on Windows, where every file is flushed as it is
// finished and every rename written through. Raises CFileException naming
// the folder whose file system failed.
void SyncFileSystemsOf(const std::vector<std::filesystem::path>& files);
