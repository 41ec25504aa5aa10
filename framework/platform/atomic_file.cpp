#include "framework/platform/atomic_file.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <new>
#include <thread>

#include "framework/platform/file_path.h"

// The names of the temporary files not yet committed or removed, for a
// process that is about to end at once: slots in chunks that are never
// freed, which a signal handler may read without allocating or locking. A
// name is kept before its file is created, so that no file goes unnamed.
struct TemporaryNameSlot {
    std::atomic<bool> taken{false};
    std::atomic<const std::filesystem::path::value_type*> name{nullptr};
};

namespace {

static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler reads the slots");

struct TemporaryNameChunk {
    std::array<TemporaryNameSlot, 256> slots;
    std::atomic<TemporaryNameChunk*> next{nullptr};
};
TemporaryNameChunk g_temporaryNames;

// Set once the files are being removed: from then on no name is forgotten,
// so that none is freed while it is read, and no temporary file is created.
std::atomic<bool> g_bRemovingNow{false};

// The creations of temporary files under way, which the removal waits for:
// a file created after its name was passed over would be left behind. A
// thread counts itself in t_nCreating before it counts in g_nCreating and
// after it counts out, so that a signal handler that interrupts its
// creation on that thread knows not to wait for it.
std::atomic<int> g_nCreating{0};
thread_local volatile std::sig_atomic_t t_nCreating = 0;

// Holds the creation of a temporary file. None begins once the files are
// being removed: the process is then about to end, and the thread waits for it.
class CCreation {
public:
    CCreation()
    {
        t_nCreating = 1;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        ++g_nCreating;
        if (g_bRemovingNow) {
            CountOut();
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    ~CCreation() { CountOut(); }
    CCreation(const CCreation&) = delete;
    CCreation& operator=(const CCreation&) = delete;

private:
    static void CountOut()
    {
        --g_nCreating;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        t_nCreating = 0;
    }
};

TemporaryNameSlot* TakeSlot()
{
    for (TemporaryNameChunk* chunk = &g_temporaryNames;;) {
        // A plain read passes a taken slot: an exchange on each would cost a
        // locked write of its cache line, with thousands of files held open.
        for (TemporaryNameSlot& slot : chunk->slots) {
            if (!slot.taken.load(std::memory_order_relaxed) && !slot.taken.exchange(true))
                return &slot;
        }
        TemporaryNameChunk* next = chunk->next.load();
        if (!next) {
            auto* added = new (std::nothrow) TemporaryNameChunk;
            if (!added)
                return nullptr;
            if (!chunk->next.compare_exchange_strong(next, added))
                delete added;  // another thread added one first: next is that one
            else
                next = added;
        }
        chunk = next;
    }
}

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
        {
            const CCreation creation;
            CreateTemporary();
        }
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
    m_pTemporaryName = TakeSlot();
    if (m_pTemporaryName)
        m_pTemporaryName->name = m_tempPath.c_str();
    // Without its name kept, only a process that ends at once leaves the file behind.
}

void CAtomicFile::ForgetTemporaryName() noexcept
{
    if (!m_pTemporaryName)
        return;
    m_pTemporaryName->name = nullptr;
    // The process is ending, and the name may be being read.
    while (g_bRemovingNow)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    m_pTemporaryName->taken = false;
    m_pTemporaryName = nullptr;
}

// A name forgotten before g_bRemovingNow was set is not read; one read
// after it was set is not forgotten, and so not freed, while it is read.
// The creations under way on other threads end first; one that this call
// interrupted on its own thread never goes on, and its file, if created,
// has its name kept already. The wait is a few system calls long.
void CAtomicFile::RemoveTemporaryFilesNow() noexcept
{
    g_bRemovingNow = true;
    while (g_nCreating.load() - t_nCreating > 0) {
    }
    for (const TemporaryNameChunk* chunk = &g_temporaryNames; chunk; chunk = chunk->next) {
        for (const TemporaryNameSlot& slot : chunk->slots) {
            if (const auto* name = slot.name.load())
                RemoveFileNow(name);
        }
    }
}
