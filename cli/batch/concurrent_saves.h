#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

// Saves that run on several threads at once. A disk may have room for one
// more model but not for several written together: a save that fails for
// lack of space while another ran beside it, or while saves made earlier
// still hold room that makeRoom can give back, waits until no other save
// runs, lets makeRoom give back what it can, and is tried once more alone,
// with no other started meanwhile.
class CConcurrentSaves {
public:
    // makeRoom gives back the room that finished saves may hold; none when they hold none.
    explicit CConcurrentSaves(std::function<void()> makeRoom = {}) : m_makeRoom(std::move(makeRoom)) {}

    // Runs save, which raises CFileException on failure, and raises what its last try raised.
    void Run(const std::function<void()>& save);

private:
    // Runs save beside the others; false when it failed for lack of space
    // while another ran beside it or room may be given back.
    bool TryTogether(const std::function<void()>& save);
    void RunAlone(const std::function<void()>& save);

    std::function<void()> m_makeRoom;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_nStarted = 0;       // saves started beside others so far
    std::size_t m_nRunning = 0;       // saves under way beside others
    std::size_t m_nWaitingAlone = 0;  // saves waiting to run alone, which go first
    bool m_bAlone = false;            // a save runs alone
};
