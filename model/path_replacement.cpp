#include "model/path_replacement.h"

#include <algorithm>

#include "model/path_document.h"

namespace {

// A quoted text keeps the quotes it held (written as ""), but takes no new
// one; neither it nor a line takes a line break.
bool TakesQuoteOrBreak(SlotStorage storage, std::string_view path, std::string_view newPath)
{
    const bool quoted = storage == SlotStorage::quoted;
    if (!quoted && storage != SlotStorage::line)
        return false;
    return newPath.find_first_of("\r\n") != std::string_view::npos ||
           (quoted && std::count(newPath.begin(), newPath.end(), '"') > std::count(path.begin(), path.end(), '"'));
}

// A quoted text is written as its new path whole, each quote as ""; any
// other keeps the text around its path (a proxy's prefix and index).
std::size_t NewStoredSize(const PathSlot& slot, const SlotText& text, const PathChange& change)
{
    if (slot.storage == SlotStorage::quoted)
        return change.newPath.size() + static_cast<std::size_t>(std::count(change.newPath.begin(), change.newPath.end(), '"'));
    return text.stored.size() - text.path.size() + change.newPath.size();
}

}  // namespace

CPathReplacement::CPathReplacement(const CPathDocument& document, PathKinds kinds, const CPathRewrite& rewrite)
    : m_kinds(kinds)
{
    m_recentChange.fill(kUnchanged);
    document.ForEachSlot(kinds, [&](std::size_t index, const PathSlot& slot, const SlotText& text) {
        Add(index, slot, text, rewrite);
    });
    IndexChanges();
    NoteOffsetsPastTheEnd(document);
}

CPathReplacement::CPathReplacement(const CPathDocument& document, PathKinds kinds, std::string_view source,
                                   std::string_view target, const CLeadByteSet& leadBytes)
    : CPathReplacement(document, kinds, CSubstringRewrite(source, target, leadBytes))
{
}

void CPathReplacement::Add(std::size_t index, const PathSlot& slot, const SlotText& text, const CPathRewrite& rewrite)
{
    const std::size_t changeIndex = ChangeIndexOf(slot.kind, text.path, rewrite);
    if (changeIndex == kUnchanged)
        return;
    PathChange& change = m_changes[changeIndex];
    ++change.count;
    CountChanged(index, slot);
    NoteRefusal(index, slot, text, change);
    if (IsField(slot.storage))
        return;
    const std::size_t newSize = NewStoredSize(slot, text, change);
    m_sizeChange += static_cast<std::int64_t>(newSize) - static_cast<std::int64_t>(text.stored.size());
    if (newSize > text.stored.size() && m_firstGrowingSlot == kUnchanged)
        m_firstGrowingSlot = index;
}

// An offset kept past the end of the file points at nothing; once the file
// grew past it, it would point into it.
void CPathReplacement::NoteOffsetsPastTheEnd(const CPathDocument& document)
{
    if (m_refusal || m_sizeChange <= 0)
        return;
    const auto size = static_cast<std::uint64_t>(document.Size());
    for (const std::uint32_t field : document.OffsetFields()) {
        const std::uint32_t offset = document.OffsetAt(field);
        if (offset > size && offset <= size + static_cast<std::uint64_t>(m_sizeChange)) {
            m_refusal = SlotRefusal{SlotRefusal::offsetWouldPointIn, m_firstGrowingSlot, {}, {},
                                    static_cast<std::size_t>(size + static_cast<std::uint64_t>(m_sizeChange)), offset};
            return;
        }
    }
}

// A face's texture and material are one place; proxies are counted apart.
void CPathReplacement::CountChanged(std::size_t index, const PathSlot& slot)
{
    if (slot.kind == PathKind::proxy)
        ++m_nSelectionsChanged;
    else if (!(slot.samePlaceAsPrevious && m_lastChangedSlot == index - 1))
        ++m_nPlacesChanged;
    m_lastChangedSlot = index;
}

// The index of the path's change, added at its first slot; kUnchanged for a path that stays.
std::size_t CPathReplacement::ChangeIndexOf(PathKind kind, std::string_view path, const CPathRewrite& rewrite)
{
    // Empty at first: an empty path never changes.
    const auto k = static_cast<std::size_t>(kind);
    if (path == m_recentPath[k])
        return m_recentChange[k];
    m_recentPath[k] = path;
    const auto [entry, added] = m_lookup[k].try_emplace(path, kUnchanged);
    if (added) {
        if (std::optional<std::string> rewritten = rewrite.Rewrite(path)) {
            entry->second = m_changes.size();
            m_changes.push_back({kind, std::string(path), std::move(*rewritten), 0});
        }
    }
    return m_recentChange[k] = entry->second;
}

// Slots come in file order, so the first refusal noted is the first in the file.
void CPathReplacement::NoteRefusal(std::size_t index, const PathSlot& slot, const SlotText& text, const PathChange& change)
{
    if (m_refusal)
        return;
    const std::size_t length = NewStoredSize(slot, text, change);
    const std::size_t limit = StorageTextLimit(slot.storage);
    if (TakesQuoteOrBreak(slot.storage, change.path, change.newPath))
        m_refusal = SlotRefusal{SlotRefusal::quoteOrBreak, index, change, std::string(text.stored), change.newPath.size(), limit};
    else if (length > limit)
        m_refusal = SlotRefusal{SlotRefusal::tooLong, index, change, std::string(text.stored), length, limit};
}

void CPathReplacement::IndexChanges()
{
    std::stable_sort(m_changes.begin(), m_changes.end(),
                     [](const PathChange& a, const PathChange& b) { return a.kind < b.kind; });
    for (Lookup& lookup : m_lookup)
        lookup.clear();
    for (std::size_t index = 0; index < m_changes.size(); ++index) {
        const PathChange& change = m_changes[index];
        m_lookup[static_cast<std::size_t>(change.kind)].emplace(change.path, index);
    }
}

std::size_t CPathReplacement::ChangedCount() const
{
    std::size_t count = 0;
    for (const PathChange& change : m_changes)
        count += change.count;
    return count;
}

const PathChange* CPathReplacement::CFinder::ChangeOf(PathKind kind, std::string_view path)
{
    const auto k = static_cast<std::size_t>(kind);
    if (path == m_recentPath[k])
        return m_recentChange[k];
    const Lookup& lookup = m_plan.m_lookup[k];
    const auto found = lookup.find(path);
    const PathChange* change = found == lookup.end() ? nullptr : &m_plan.m_changes[found->second];
    // A changed path may be rewritten in place: remember the change's own copy of the path.
    m_recentPath[k] = change ? std::string_view(change->path) : path;
    m_recentChange[k] = change;
    return change;
}
