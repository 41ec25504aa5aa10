/*
 * Reads the text of each path slot in the form its storage keeps it, reads the image's 32-bit
 * offset fields, lists distinct paths, and writes or swaps the whole image. Quoted texts that hold
 * "" pairs get an unescaped copy, built once per slot offset in m_unescaped and handed out as
 * views into that cached string. DistinctPaths reuses what the walker gathered while m_walked
 * covers the asked kinds; BytesToEdit clears m_walked so later calls rebuild the lists from the
 * slots. COffsetMoves pairs sorted old offsets with the new ones that a splice reports as it
 * passes them.
 */
#include "model/path_document.h"

#include <algorithm>

#include "model/distinct_texts.h"
#include "model/proxy_name.h"

std::string_view CPathDocument::ProxyPath(std::string_view name)
{
    const std::optional<ProxyPathSpan> span = ProxyPathPart(name);
    return span ? name.substr(span->start, span->length) : name;
}

// The walker found the closing quote: "" stands for a quote inside.
std::string_view CPathDocument::QuotedText(std::uint32_t offset) const
{
    const char* start = Data() + offset;
    const char* at = start;
    for (;;) {
        // memchr looks only up to the image's end; with no quote left, the text runs to the end of
        // the image.
        at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(Data() + Size() - at)));
        if (!at)
            return {start, static_cast<std::size_t>(Data() + Size() - start)};
        // A doubled quote is one escaped quote and the search goes on past it; a quote on the last
        // byte closes the text. For a""b" the result is a""b.
        if (at + 1 < Data() + Size() && at[1] == '"')
            at += 2;
        else
            return {start, static_cast<std::size_t>(at - start)};
    }
}

std::string_view CPathDocument::LineText(std::uint32_t offset) const
{
    const std::string_view rest(Data() + offset, static_cast<std::size_t>(Size()) - offset);
    // For "tex.paa  \r\n" the line is "tex.paa  " and trimming gives "tex.paa"; a line of only
    // blanks gives an empty view.
    const std::string_view line = rest.substr(0, rest.find_first_of("\r\n"));
    const std::size_t last = line.find_last_not_of(" \t");
    return line.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view CPathDocument::UnescapedText(const PathSlot& slot, std::string_view stored) const
{
    // try_emplace adds an entry only on the first read of this offset, and map entries stay put on
    // later inserts, so the returned views remain valid until the cache is cleared.
    const auto [entry, added] = m_unescaped.try_emplace(slot.offset);
    if (added) {
        for (std::size_t at = 0; at < stored.size(); ++at) {
            entry->second += stored[at];
            if (stored[at] == '"')
                ++at;  // the second quote of a pair
        }
    }
    return entry->second;
}

std::uint32_t CPathDocument::OffsetAt(std::uint32_t field) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(Data() + field);
    // The high byte is widened to 32 bits first, since shifting a promoted int by 24 could
    // overflow. Bytes 10 00 00 80 give 0x80000010.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

char* CPathDocument::BytesToEdit()
{
    m_walked = {};
    return m_bytes.data.get();
}

ByPathKind<std::vector<std::string_view>> CPathDocument::DistinctPaths(PathKinds kinds) const
{
    // The gathered lists serve only when every asked kind was gathered: walked {texture} and asked
    // {texture, material} falls back to a pass over the slots.
    if ((kinds & m_walked.kinds) == kinds) {
        ByPathKind<std::vector<std::string_view>> walked;
        for (const PathKind kind : kAllPathKinds) {
            if (kinds.Has(kind))
                walked[kind] = m_walked.paths[kind];
        }
        return walked;
    }
    ByPathKind<CDistinctTexts> texts;
    const char* data = Data();
    for (const PathSlot& slot : m_slots) {
        if (!kinds.Has(slot.kind))
            continue;
        if (slot.storage == SlotStorage::textureField)
            texts[slot.kind].AddField(data + slot.offset);
        else
            texts[slot.kind].Add(TextOf(slot).path);
    }
    ByPathKind<std::vector<std::string_view>> paths;
    for (const PathKind kind : kAllPathKinds)
        paths[kind] = texts[kind].Take();
    return paths;
}

std::vector<std::string_view> CPathDocument::DistinctPaths(PathKind kind) const
{
    return std::move(DistinctPaths(PathKinds(kind))[kind]);
}

void CPathDocument::Write(CFile& file) const
{
    if (Size() >= 1 && Data())
        file.Write(Data(), static_cast<std::uint32_t>(Size()));
}

void CPathDocument::Swap(CPathDocument& other) noexcept
{
    std::swap(m_bytes, other.m_bytes);
    std::swap(m_slots, other.m_slots);
    std::swap(m_offsetFields, other.m_offsetFields);
    std::swap(m_walked, other.m_walked);
    std::swap(m_unescaped, other.m_unescaped);
}

COffsetMoves::COffsetMoves(std::vector<std::uint32_t> offsets) : m_old(std::move(offsets))
{
    std::sort(m_old.begin(), m_old.end());
    // Sorted and without duplicates, so NewOffset can binary-search m_old, and m_new fills in the
    // same order.
    m_old.erase(std::unique(m_old.begin(), m_old.end()), m_old.end());
    m_new.reserve(m_old.size());
}

void COffsetMoves::Passed(std::uint64_t end, std::int64_t shift)
{
    // Ends must come in ascending order. With old {4, 20}: Passed(10, 3) gives {7}, then
    // Passed(30, -1) gives {7, 19}.
    while (m_new.size() < m_old.size() && m_old[m_new.size()] <= end)
        m_new.push_back(static_cast<std::uint32_t>(m_old[m_new.size()] + shift));
}

std::uint32_t COffsetMoves::NewOffset(std::uint32_t offset) const
{
    const auto at = std::lower_bound(m_old.begin(), m_old.end(), offset);
    // Only an offset given to the constructor and already passed by Passed has an entry here.
    return m_new[static_cast<std::size_t>(at - m_old.begin())];
}
