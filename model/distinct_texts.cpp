/*
 * Grows and fills the hash cell tables, and records new distinct texts and new raw texture fields.
 */
#include "model/distinct_texts.h"

#include <algorithm>
#include <bit>

void CHashCells::Insert(std::uint64_t hash, std::size_t number)
{
    // Grows before more than a quarter of the cells would be used. The first key finds no cells
    // and gets 64.
    if (4 * (m_count + 1) > m_cells.size()) {
        std::vector<std::uint64_t> cells(std::max(kFirstCapacity, 2 * m_cells.size()), 0);
        m_cells.swap(cells);
        m_first = m_cells.data();
        m_mask = m_cells.size() - 1;
        // For 64 cells the shift is 58, so the hash's top 6 bits pick the cell.
        m_shift = 64 - std::countr_zero(m_cells.size());
        for (const std::uint64_t cell : cells) {
            if (cell != 0)
                Place(cell);
        }
    }
    // Adding 1 keeps the cell of number 0 from reading as empty.
    Place((hash & kTagBits) | (number + 1));
    ++m_count;
}

void CHashCells::Place(std::uint64_t cell)
{
    std::size_t at = static_cast<std::size_t>((cell & kTagBits) >> m_shift);
    while (m_cells[at] != 0)
        at = (at + 1) & m_mask;
    m_cells[at] = cell;
}

void CDistinctTexts::AddNew(std::uint64_t hash, std::string_view text)
{
    m_textCells.Insert(hash, m_texts.size());
    m_texts.push_back(text);
    m_copyStarts.push_back(m_copies.size());
    m_copies.append(text);
}

void CDistinctTexts::AddNewField(const char* field)
{
    // Past 65536 raw forms, new ones are no longer kept, but their text is still added.
    if (m_fields.size() < kMaxRawFields) {
        m_fieldCells.Insert(FieldHash(field), m_fields.size());
        std::memcpy(&m_fields.emplace_back(), field, kTextureFieldSize);
    }
    Add(TextureFieldText(field));
}
