#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "model/slot_list.h"

namespace {

PathSlot SlotAt(std::size_t offset)
{
    return {static_cast<std::uint32_t>(offset), PathKind::texture, SlotStorage::terminated};
}

// Slots are kept in blocks: each keeps its place and order across the
// blocks' borders, also after the list was cut back and grew again.
TEST(SlotListTest, KeepsEverySlotInOrderAcrossBlocks)
{
    constexpr std::size_t kCount = 3 * 8192 + 5;
    CSlotList slots;
    for (std::size_t offset = 0; offset < kCount; ++offset)
        slots.push_back(SlotAt(offset));
    slots.resize(8192 - 1);
    for (std::size_t offset = 8192 - 1; offset < kCount; ++offset)
        slots.push_back(SlotAt(offset));

    ASSERT_EQ(slots.size(), kCount);
    std::size_t expected = 0;
    for (const PathSlot& slot : std::as_const(slots))
        ASSERT_EQ(slot.offset, expected++);
    EXPECT_EQ(expected, kCount);
    EXPECT_EQ(slots[8192].offset, 8192u);
    for (PathSlot& slot : slots)
        ++slot.offset;
    EXPECT_EQ(slots.front().offset, 1u);

    CSlotList taken = std::move(slots);
    EXPECT_EQ(taken.size(), kCount);
    EXPECT_TRUE(slots.empty());  // NOLINT(bugprone-use-after-move): a list moved from is empty
    slots.push_back(SlotAt(7));
    EXPECT_EQ(slots.front().offset, 7u);
}

}  // namespace
