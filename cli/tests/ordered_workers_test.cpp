/*
 * Tests COrderedWorkers, which runs a function for each index below a count on worker threads and
 * hands the results out through Take in index order. The checks cover each index run exactly once
 * and on threads other than the caller's, workers staying a bounded distance ahead of the last
 * result taken, destruction before all results are taken, and a stop predicate after which Take
 * hands out only what was started and then returns empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "cli/batch/ordered_workers.h"

namespace {

TEST(OrderedWorkersTest, HandsOutResultsInOrderWhileItsThreadsRunABoundedWayAhead)
{
    constexpr std::size_t kCount = 300;
    constexpr unsigned kThreads = 4;
    std::vector<std::atomic<int>> runs(kCount);
    std::atomic<std::size_t> taken = 0;
    std::atomic<std::size_t> furthestAhead = 0;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    COrderedWorkers<std::size_t> workers(kCount, kThreads, [&](std::size_t index) {
        ++runs[index];
        // How far this index is ahead of the results taken so far; taken grows only after Take
        // returns this index's result, so index is never below it here.
        const std::size_t ahead = index - taken;
        // Raises furthestAhead to ahead: a failed exchange reloads furthest, and the loop ends
        // once the stored value is at least ahead.
        for (std::size_t furthest = furthestAhead; ahead > furthest && !furthestAhead.compare_exchange_weak(furthest, ahead);) {
        }
        {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        if (index % 7 == 0)  // a slow one, which the next ones overtake
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 3 * index;
    });
    for (std::size_t index = 0; index < kCount; ++index) {
        EXPECT_EQ(workers.Take(index), 3 * index);
        taken = index + 1;
    }

    for (std::size_t index = 0; index < kCount; ++index)
        EXPECT_EQ(runs[index], 1) << index;
    // With 4 threads no index may start more than 8 past the next one to be taken.
    EXPECT_LE(furthestAhead, 2 * kThreads);
    EXPECT_GT(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

// A batch that stops early destroys the workers while they wait for room.
TEST(OrderedWorkersTest, EndsWhenDestroyedBeforeEveryResultIsTaken)
{
    std::atomic<std::size_t> produced = 0;
    {
        COrderedWorkers<std::size_t> workers(300, 4, [&](std::size_t index) {
            ++produced;
            return index;
        });
        for (std::size_t index = 0; index < 3; ++index)
            EXPECT_EQ(workers.Take(index), index);
    }
    // Fewer than all 300 ran, so destruction ends the threads without finishing the batch.
    EXPECT_LT(produced, 300u);
}

// A batch that is interrupted has started only the first indices: each one
// started is handed out, and nothing after the first that was not.
TEST(OrderedWorkersTest, AfterAStopOnlyTheIndicesStartedBeforeItAreHandedOut)
{
    for (const unsigned threads : {0u, 4u}) {
        std::atomic<bool> stop = false;
        std::atomic<std::size_t> produced = 0;
        COrderedWorkers<std::size_t> workers(
            300, threads,
            [&](std::size_t index) {
                // The stop predicate turns true once 20 calls have run.
                if (++produced == 20)
                    stop = true;
                return index;
            },
            [&] { return stop.load(); });
        std::size_t taken = 0;
        while (const std::optional<std::size_t> result = workers.Take(taken)) {
            EXPECT_EQ(*result, taken);
            ++taken;
        }
        // Take hands out exactly the indices that were run, then returns empty, both with 0 and
        // with 4 threads.
        EXPECT_EQ(taken, produced.load()) << threads << " threads";
        EXPECT_GE(taken, 20u);
        EXPECT_LT(taken, 300u);
    }
}

}  // namespace
