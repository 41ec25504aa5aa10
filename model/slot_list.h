#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "model/path_slot.h"

// The slots of a document in file order. A walk adds one or two for each of
// millions of faces, so that they are kept in blocks of a fixed size: adding
// one is a comparison and a store, a slot never moves once added, and no
// block is copied as the list grows.
class CSlotList {
public:
    template <class List, class Slot>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PathSlot;
        using difference_type = std::ptrdiff_t;
        using pointer = Slot*;
        using reference = Slot&;

        Iterator() = default;
        Iterator(List* list, std::size_t index) : m_list(list), m_index(index) {}
        Slot& operator*() const { return (*m_list)[m_index]; }
        Slot* operator->() const { return &(*m_list)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        List* m_list = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = Iterator<CSlotList, PathSlot>;
    using const_iterator = Iterator<const CSlotList, const PathSlot>;

    CSlotList() = default;
    // A list moved from is empty.
    CSlotList(CSlotList&& other) noexcept : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)) {}
    CSlotList& operator=(CSlotList&& other) noexcept
    {
        m_blocks = std::move(other.m_blocks);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    void push_back(const PathSlot& slot)
    {
        if (m_size == m_blocks.size() * kBlockSlots)
            m_blocks.push_back(std::make_unique_for_overwrite<PathSlot[]>(kBlockSlots));
        (*this)[m_size++] = slot;
    }
    // Drops the slots from the nth on; a list never grows by it.
    void resize(std::size_t n) { m_size = std::min(n, m_size); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    PathSlot& operator[](std::size_t index) { return m_blocks[index / kBlockSlots][index % kBlockSlots]; }
    const PathSlot& operator[](std::size_t index) const { return m_blocks[index / kBlockSlots][index % kBlockSlots]; }
    const PathSlot& front() const { return (*this)[0]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    static constexpr std::size_t kBlockSlots = 8192;  // 64 KiB, below the size that a heap maps apart

    std::vector<std::unique_ptr<PathSlot[]>> m_blocks;
    std::size_t m_size = 0;
};
