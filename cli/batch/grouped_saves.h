#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/platform/atomic_file.h"
#include "framework/platform/file.h"

// Saves many files durably at the cost of one flush per group of them: each
// file's new content goes to a temporary file beside it, unflushed; a group
// of such files is made durable at once (one sync of each file system),
// renamed into place one by one, and the renames made durable. Every file is
// at every moment all old or all new under its name, and once Flush returned
// every file saved so far is new on the disk. Several threads may save at once.
class CGroupedSaves {
public:
    // Told of each file that a group failed to make durable or rename, with
    // the message that names it; the file is then as it was, or, when only
    // the sync of its rename failed, new but perhaps not yet on the disk.
    using Failure = std::function<void(const std::filesystem::path& target, const std::string& message)>;

    // A group is made durable once it holds maxFiles files or maxBytes bytes.
    CGroupedSaves(std::size_t maxFiles, std::uint64_t maxBytes, Failure failure);
    // The files of a group not made durable are removed, their targets as they were.
    ~CGroupedSaves() = default;
    CGroupedSaves(const CGroupedSaves&) = delete;
    CGroupedSaves& operator=(const CGroupedSaves&) = delete;

    // Writes size bytes by write to a temporary file beside target and adds
    // it to the group, which it makes durable and renames when full. Raises
    // CFileException, target as it was, when the temporary file fails.
    void Save(const std::filesystem::path& target, std::uint64_t size, const std::function<void(CFile&)>& write);
    // Makes the group durable and renames its files.
    void Flush();

private:
    using Group = std::vector<std::unique_ptr<CAtomicFile>>;
    void FlushGroup(Group group);

    const std::size_t m_maxFiles;
    const std::uint64_t m_maxBytes;
    const Failure m_failure;
    std::mutex m_mutex;
    Group m_group;
    std::uint64_t m_groupBytes = 0;
};
