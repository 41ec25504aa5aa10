#include "framework/atomic_file.h"

#include <map>
#include <mutex>

#include "framework/file_path.h"

namespace {

// The names of the temporary files not yet committed or removed, by a
// number of their own, for the thread that ends the process at once. A name
// is kept before its file is created, so that no file goes unnamed.
std::mutex g_temporaryNamesLock;
std::map<int, std::filesystem::path> g_temporaryNames;
int g_nLastTemporaryId = 0;

}  // namespace

CAtomicFile::CAtomicFile(const char* targetPath)
{
    CFileException error;
    if (!Open(targetPath, &error))
        throw error;
}

CAtomicFile::CAtomicFile(const std::filesystem::path& targetPath)
{
    CFileException error;
    if (!Open(targetPath, &error))
        throw error;
}

bool CAtomicFile::Open(const char* targetPath, CFileException* pError)
{
    return OpenNamed(FilePathFromAnsi(targetPath), targetPath, true, pError);
}

bool CAtomicFile::Open(const std::filesystem::path& targetPath, CFileException* pError)
{
    return OpenNamed(targetPath, FilePathText(targetPath), false, pError);
}

bool CAtomicFile::OpenNamed(const std::filesystem::path& targetPath, const CString& targetName, bool ansiNames,
                            CFileException* pError)
{
    m_targetPath = targetPath;
    m_strTargetName = targetName;
    m_bAnsiNames = ansiNames;
    try {
        CreateTemporary();
        OpenTemporary();
        return true;
    } catch (const CFileException& e) {
        m_tempPath.clear();
        if (pError)
            *pError = e;
        return false;
    }
}

CAtomicFile::~CAtomicFile()
{
    if (m_bCommitted || m_tempPath.empty())
        return;
    try {
        if (!m_bFinished)
            m_file.Close();
    } catch (const CFileException&) {
        // The file is removed anyway.
    }
    RemoveTemporary();
}

void CAtomicFile::Commit()
{
    Finish(Flush::now);
    Replace();
}

void CAtomicFile::Finish(Flush flush)
{
    if (FlushesEachFile(flush))
        m_file.Flush();
    CloseTemporary();
    m_bFinished = true;
}

void CAtomicFile::Replace()
{
    ReplaceTarget();
    m_bCommitted = true;
    ForgetTemporaryName();
}

void CAtomicFile::OpenTemporary()
{
    CFileException error;
    if (!m_file.Open(m_tempPath, CFile::modeWrite | CFile::shareExclusive | CFile::shareDelete, &error)) {
        RemoveTemporary();
        AfxThrowFileException(error.m_cause, error.m_lOsError, m_strTargetName);
    }
    // Writes report the file the user asked for, not the temporary one.
    m_file.SetFilePath(m_strTargetName);
}

// CFile::Close forgets the name before it reports a failure; name the target.
void CAtomicFile::CloseTemporary()
{
    try {
        m_file.Close();
    } catch (const CFileException& e) {
        AfxThrowFileException(e.m_cause, e.m_lOsError, m_strTargetName);
    }
}

CString CAtomicFile::NameOf(const std::filesystem::path& path) const
{
    return m_bAnsiNames ? FilePathAnsiText(path) : FilePathText(path);
}

void CAtomicFile::KeepTemporaryName() noexcept
{
    try {
        const std::lock_guard lock(g_temporaryNamesLock);
        g_temporaryNames.emplace(++g_nLastTemporaryId, m_tempPath);
        m_nTemporarySlot = g_nLastTemporaryId;
    } catch (...) {
        // Without its name kept, only a process that ends at once leaves the file behind.
    }
}

void CAtomicFile::ForgetTemporaryName() noexcept
{
    if (m_nTemporarySlot < 0)
        return;
    const std::lock_guard lock(g_temporaryNamesLock);
    g_temporaryNames.erase(m_nTemporarySlot);
    m_nTemporarySlot = -1;
}

void CAtomicFile::RemoveTemporaryFilesNow() noexcept
{
    const std::lock_guard lock(g_temporaryNamesLock);
    for (const auto& [id, name] : g_temporaryNames)
        RemoveFileNow(name);
}
