/*
 * Runs saves beside each other and retries one alone when the disk fills. Run first calls
 * TryTogether, which waits while a save runs alone or waits to, counts itself in and runs the
 * save. If it fails for lack of space under the conditions checked there, RunAlone waits until no
 * shared save runs, calls makeRoom and tries once more. Saves waiting to run alone go ahead of new
 * shared ones, because TryTogether waits while any is waiting.
 */
#include "cli/batch/concurrent_saves.h"

#include "framework/platform/file_exception.h"

namespace {

// Calls leave when it goes, whether or not the save raised an exception.
template <class Leave>
class CLeaving {
public:
    explicit CLeaving(Leave leave) : m_leave(std::move(leave)) {}
    ~CLeaving() { m_leave(); }
    CLeaving(const CLeaving&) = delete;
    CLeaving& operator=(const CLeaving&) = delete;

private:
    Leave m_leave;
};

}  // namespace

void CConcurrentSaves::Run(const std::function<void()>& save)
{
    if (!TryTogether(save))
        RunAlone(save);
}

bool CConcurrentSaves::TryTogether(const std::function<void()>& save)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_bAlone && m_nWaitingAlone == 0; });
    const std::size_t startedBefore = m_nStarted++;
    const bool othersRunning = m_nRunning++ > 0;
    lock.unlock();
    // Declared before the try, so the running count drops and waiters wake on every way out, after
    // the catch block has released its own lock.
    const CLeaving leave([&] {
        const std::lock_guard left(m_mutex);
        --m_nRunning;
        m_changed.notify_all();
    });
    try {
        save();
        return true;
    } catch (const CFileException& e) {
        const std::lock_guard inspect(m_mutex);
        // Another save started since this one when the count grew past this save's own increment:
        // startedBefore 3 becomes 4, so 5 or more means another came in.
        if (e.m_cause != CFileException::diskFull || !(othersRunning || m_nStarted > startedBefore + 1 || m_makeRoom))
            throw;
        return false;
    }
}

void CConcurrentSaves::RunAlone(const std::function<void()>& save)
{
    std::unique_lock lock(m_mutex);
    ++m_nWaitingAlone;
    m_changed.wait(lock, [&] { return m_nRunning == 0 && !m_bAlone; });
    --m_nWaitingAlone;
    m_bAlone = true;
    lock.unlock();
    const CLeaving leave([&] {
        const std::lock_guard left(m_mutex);
        m_bAlone = false;
        m_changed.notify_all();
    });
    if (m_makeRoom)
        m_makeRoom();
    save();
}
