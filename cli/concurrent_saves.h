#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

// Saves that run on several threads at once. A disk may have room for one
// more model but not for several written together: a save that fails for
// lack of space while another ran beside it waits until no other save runs
// and is tried once more alone, with no other started meanwhile.
class CConcurrentSaves {
public:
    // Runs save, which raises CFileException on failure, and raises what its last try raised.
    void Run(const std::function<void()>& save);

private:
    // Runs save beside the others; false when it failed for lack of space while another ran beside it.
    bool TryTogether(const std::function<void()>& save);
    void RunAlone(const std::function<void()>& save);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_nStarted = 0;       // saves started beside others so far
    std::size_t m_nRunning = 0;       // saves under way beside others
    std::size_t m_nWaitingAlone = 0;  // saves waiting to run alone, which go first
    bool m_bAlone = false;            // a save runs alone
};
