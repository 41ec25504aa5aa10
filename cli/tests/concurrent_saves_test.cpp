#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "cli/batch/concurrent_saves.h"
#include "framework/platform/file_exception.h"

namespace {

// A disk with room for one save at a time: a save fails as a full disk when
// another runs beside it. The first tries all run together.
class CrowdedDisk {
public:
    explicit CrowdedDisk(std::ptrdiff_t savers) : m_firstTries(savers) {}

    void Save(bool firstTry)
    {
        const int beside = m_nRunning++;
        if (firstTry)
            m_firstTries.arrive_and_wait();
        else
            m_nMostAloneRetries = std::max(m_nMostAloneRetries.load(), beside + 1);
        const bool crowded = firstTry || m_nRunning > 1;
        --m_nRunning;
        if (crowded)
            AfxThrowFileException(CFileException::diskFull);
        ++m_nSaved;
    }

    std::atomic<int> m_nSaved = 0;
    std::atomic<int> m_nMostAloneRetries = 0;  // saves under way at once during a retry

private:
    std::latch m_firstTries;
    std::atomic<int> m_nRunning = 0;
};

TEST(ConcurrentSavesTest, SavesThatFindNoRoomBesideOthersAreEachTriedAgainAlone)
{
    constexpr int kSavers = 6;
    CConcurrentSaves saves;
    CrowdedDisk disk(kSavers);
    std::atomic<int> failed = 0;
    std::vector<std::thread> threads;
    for (int saver = 0; saver < kSavers; ++saver) {
        threads.emplace_back([&] {
            bool firstTry = true;
            try {
                saves.Run([&] { disk.Save(std::exchange(firstTry, false)); });
            } catch (const CFileException&) {
                ++failed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(disk.m_nSaved, kSavers);
    EXPECT_EQ(disk.m_nMostAloneRetries, 1);
}

// Only a full disk, and only beside other saves, makes a second try worth it.
TEST(ConcurrentSavesTest, OtherFailuresAndAFullDiskAloneFailAtOnce)
{
    for (const int cause : {CFileException::diskFull, CFileException::accessDenied}) {
        CConcurrentSaves saves;
        int tries = 0;
        EXPECT_THROW(saves.Run([&] {
            ++tries;
            AfxThrowFileException(cause);
        }),
                     CFileException);
        EXPECT_EQ(tries, 1) << cause;
    }
}

}  // namespace
