/*
 * Batches atomic saves. Save writes each file to a temporary beside its target and queues it under
 * the mutex; the call that fills the group by count or bytes takes it out and flushes it outside
 * the lock. FlushGroup syncs the file systems of all targets, renames each file, then syncs the
 * renamed ones again. Flush drains a partial group the same way.
 */
#include "cli/batch/grouped_saves.h"

namespace fs = std::filesystem;

CGroupedSaves::CGroupedSaves(std::size_t maxFiles, std::uint64_t maxBytes, Failure failure)
    : m_maxFiles(maxFiles), m_maxBytes(maxBytes), m_failure(std::move(failure))
{
}

void CGroupedSaves::Save(const fs::path& target, std::uint64_t size, const std::function<void(CFile&)>& write)
{
    auto saved = std::make_unique<CAtomicFile>(target);
    write(saved->GetFile());
    saved->Finish(CAtomicFile::Flush::withOthers);
    Group full;
    {
        const std::lock_guard lock(m_mutex);
        m_group.push_back(std::move(saved));
        m_groupBytes += size;
        // Either limit fills the group: with maxFiles 3, the third Save takes the group even when
        // its bytes are far below maxBytes.
        if (m_group.size() < m_maxFiles && m_groupBytes < m_maxBytes)
            return;
        // Swapping the group out under the lock and flushing after it lets other threads queue
        // into a fresh group meanwhile.
        full.swap(m_group);
        m_groupBytes = 0;
    }
    FlushGroup(std::move(full));
}

void CGroupedSaves::Flush()
{
    Group group;
    {
        const std::lock_guard lock(m_mutex);
        group.swap(m_group);
        m_groupBytes = 0;
    }
    FlushGroup(std::move(group));
}

// A file whose content could not be made durable is not renamed; one whose
// rename failed stays as it was.
void CGroupedSaves::FlushGroup(Group group)
{
    if (group.empty())
        return;
    std::vector<fs::path> targets;
    for (const std::unique_ptr<CAtomicFile>& saved : group)
        targets.push_back(saved->TargetPath());
    try {
        SyncFileSystemsOf(targets);
    } catch (const CFileException& e) {
        for (const fs::path& target : targets)
            m_failure(target, e.GetErrorMessage().Str());
        // Returning here calls Replace on none of the group's files.
        return;
    }
    std::vector<fs::path> renamed;
    for (std::unique_ptr<CAtomicFile>& saved : group) {
        try {
            saved->Replace();
            renamed.push_back(saved->TargetPath());
        } catch (const CFileException& e) {
            m_failure(saved->TargetPath(), e.GetErrorMessage().Str());
        }
    }
    try {
        SyncFileSystemsOf(renamed);
    } catch (const CFileException& e) {
        for (const fs::path& target : renamed)
            m_failure(target, e.GetErrorMessage().Str());
    }
}
