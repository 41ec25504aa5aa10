#include "model/path_replacement.h"

#include <algorithm>

#include "model/model_image.h"
#include "model/texture_path_substitution.h"

CPathReplacement::CPathReplacement(const CModelImage& image, PathKinds kinds, std::string_view source,
                                   std::string_view target, const CLeadByteSet& leadBytes)
    : m_kinds(kinds), m_source(source), m_target(target), m_leadBytes(leadBytes)
{
    m_recentChange.fill(kUnchanged);
    image.ForEachPath(kinds, [this](const PathOccurrence& occurrence) { Add(occurrence); });
    IndexChanges();
}

void CPathReplacement::Add(const PathOccurrence& occurrence)
{
    const std::size_t index = ChangeIndexOf(occurrence);
    if (index == kUnchanged)
        return;
    PathChange& change = m_changes[index];
    ++change.count;
    CountChanged(occurrence);
    if (occurrence.storage == PathStorage::terminated)
        m_sizeChange += static_cast<std::int64_t>(change.newPath.size()) - static_cast<std::int64_t>(change.path.size());
    else
        NoteOverLong(index, occurrence);
}

void CPathReplacement::CountChanged(const PathOccurrence& occurrence)
{
    if (occurrence.kind == PathKind::proxy) {
        ++m_selectionsChanged;
        return;
    }
    const std::pair face{occurrence.lod, occurrence.face};
    if (m_lastFaceChanged != face)
        ++m_facesChanged;
    m_lastFaceChanged = face;
}

// The index of the occurrence's change, added at its first occurrence; kUnchanged for a path that stays.
std::size_t CPathReplacement::ChangeIndexOf(const PathOccurrence& occurrence)
{
    // Empty at first: an empty path never changes.
    const auto kind = static_cast<std::size_t>(occurrence.kind);
    if (occurrence.path == m_recentPath[kind])
        return m_recentChange[kind];
    m_recentPath[kind] = occurrence.path;
    const auto [entry, added] = m_lookup[kind].try_emplace(occurrence.path, kUnchanged);
    if (added && FindTexturePathPart(occurrence.path, 0, m_source, m_leadBytes) != std::string_view::npos) {
        std::string replaced = ReplaceAllOccurrences(occurrence.path, m_source, m_target, m_leadBytes);
        if (replaced != occurrence.path) {
            entry->second = m_changes.size();
            m_changes.push_back({occurrence.kind, std::string(occurrence.path), std::move(replaced), 0, std::nullopt});
        }
    }
    return m_recentChange[kind] = entry->second;
}

// Fields of a fixed size take a limited text. Occurrences come in file order,
// so the first one noted is the first in the file.
void CPathReplacement::NoteOverLong(std::size_t index, const PathOccurrence& occurrence)
{
    PathChange& change = m_changes[index];
    const std::size_t around = occurrence.stored.size() - occurrence.path.size();  // a proxy's prefix and index
    const std::size_t length = around + change.newPath.size();
    if (length <= FieldTextLimit(occurrence.storage) || change.overLong)
        return;
    const bool proxy = occurrence.kind == PathKind::proxy;
    change.overLong = OverLongPlace{occurrence.storage, occurrence.offset, occurrence.lod, occurrence.face,
                                    proxy ? std::string(occurrence.stored) : std::string(), length};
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

const PathChange* CPathReplacement::FirstOverLong() const
{
    const PathChange* first = nullptr;
    for (const PathChange& change : m_changes) {
        if (change.overLong && (!first || change.overLong->offset < first->overLong->offset))
            first = &change;
    }
    return first;
}

std::size_t CPathReplacement::ChangedCount() const
{
    std::size_t count = 0;
    for (const PathChange& change : m_changes)
        count += change.count;
    return count;
}

const PathChange* CPathReplacement::CFinder::ChangeOf(const PathOccurrence& occurrence)
{
    const auto kind = static_cast<std::size_t>(occurrence.kind);
    if (occurrence.path == m_recentPath[kind])
        return m_recentChange[kind];
    const Lookup& lookup = m_plan.m_lookup[kind];
    const auto found = lookup.find(occurrence.path);
    const PathChange* change = found == lookup.end() ? nullptr : &m_plan.m_changes[found->second];
    // A changed occurrence may be rewritten in place: remember the change's own copy of the path.
    m_recentPath[kind] = change ? std::string_view(change->path) : occurrence.path;
    m_recentChange[kind] = change;
    return change;
}
