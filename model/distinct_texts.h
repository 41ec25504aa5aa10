#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/texture_field.h"

// An open table of the numbers of keys by their hashes, small enough to stay
// in the processor's caches: a cell holds the upper half of a key's hash,
// whose top bits place it, and its number plus 1; 0 when empty. At most a
// quarter of the cells are used, so that a key is mostly in its first cell.
// Until the first key comes, the table is two empty cells that it shares with
// every other, so that a kind that a file does not hold takes no memory.
class CHashCells {
public:
    CHashCells() = default;
    CHashCells(const CHashCells&) = delete;
    CHashCells& operator=(const CHashCells&) = delete;

    // Whether there is a key whose hash is hash and for which same(number)
    // holds, which is called only where the hashes agree in 32 bits.
    // Inlined even where -O2 would call it: passes over millions of paths
    // run through it.
    template <class Same> [[gnu::always_inline]] bool Has(std::uint64_t hash, Same same) const
    {
        const std::uint64_t tag = hash & kTagBits;
        for (std::size_t at = static_cast<std::size_t>(tag >> m_shift);; at = (at + 1) & m_mask) {
            const std::uint64_t cell = m_first[at];
            if (cell == 0)
                return false;
            if ((cell & kTagBits) == tag && same((cell & kNumberBits) - 1))
                return true;
        }
    }
    // Adds a key that is not there yet.
    void Insert(std::uint64_t hash, std::size_t number);

private:
    static constexpr std::uint64_t kTagBits = 0xFFFF'FFFF'0000'0000;
    static constexpr std::uint64_t kNumberBits = 0xFFFF'FFFF;
    static constexpr std::size_t kFirstCapacity = 64;
    static constexpr std::uint64_t kNoCells[2] = {0, 0};

    void Place(std::uint64_t cell);

    std::vector<std::uint64_t> m_cells;  // none, or a power of 2 of them
    const std::uint64_t* m_first = kNoCells;
    std::size_t m_mask = 1;
    int m_shift = 63;  // of a hash, to the top bits that number the cells
    std::size_t m_count = 0;
};

// Gathers each non-empty text once, byte for byte, in the order in which
// the texts are first added. The texts must outlive the gathering.
//
// A model adds millions of texts, a few thousand of them distinct. Faces of
// one path often follow each other, so that a text is first compared with
// the last one; else it is hashed once and compared only with the distinct
// texts whose hash agrees in 32 bits. A texture field is compared and looked
// up by its raw 32 bytes, which needs no search for the end of its text; only
// raw bytes not seen before are read as text. Fields that keep stale bytes
// after their zero can make many raw forms of one text, so that only so many
// of them are kept. Add and AddField are inlined even where -O2 would call
// them, as Has is.
class CDistinctTexts {
public:
    [[gnu::always_inline]] void Add(std::string_view text)
    {
        if (text.empty() || SameText(text, m_lastText))
            return;
        m_lastText = text;
        const std::uint64_t hash = TextHash(text);
        if (!m_textCells.Has(hash, [&](std::size_t number) { return SameText(text, CopyOf(number)); }))
            AddNew(hash, text);
    }
    [[gnu::always_inline]] void AddField(const char* field)
    {
        if (m_lastField && std::memcmp(m_lastField, field, kTextureFieldSize) == 0)
            return;
        m_lastField = field;
        const auto same = [&](std::size_t number) {
            return std::memcmp(&m_fields[number], field, kTextureFieldSize) == 0;
        };
        if (!m_fieldCells.Has(FieldHash(field), same))
            AddNewField(field);
    }
    std::vector<std::string_view> Take() { return std::move(m_texts); }

    // The hashes by which texts and fields are found. A text of 8 bytes or
    // more is read as the words at offsets 0, 8, 16 and 24, each moved back
    // to end with the text where it would pass its end, so that no byte
    // outside the text is read and no loop runs up to 32 bytes; a longer
    // text's further bytes follow a word at a time, the last word again
    // ending with the text. A shorter text is one word of its bytes and
    // zeros. A field is its raw 32 bytes. The upper bits of a product depend
    // on every bit of what is multiplied, so that the table takes the upper
    // half of a hash.
    static std::uint64_t TextHash(std::string_view text)
    {
        const char* at = text.data();
        const std::size_t length = text.size();
        if (length < 8)
            return Hash(ShortWord(text) ^ length, 0, 0, 0);
        const std::size_t fourth = FourthWord(length);
        std::uint64_t hash =
            Hash(WordAt(at) ^ length, WordAt(at + Clamped(8, fourth)), WordAt(at + Clamped(16, fourth)),
                 WordAt(at + fourth));
        for (std::size_t offset = 32; offset < length; offset += 8)
            hash = (hash ^ WordAt(at + Clamped(offset, length - 8))) * kMultiplier;
        return hash;
    }
    static std::uint64_t FieldHash(const char* field)
    {
        return Hash(WordAt(field), WordAt(field + 8), WordAt(field + 16), WordAt(field + 24));
    }

private:
    static constexpr std::size_t kMaxRawFields = 1 << 16;
    static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    static constexpr std::uint64_t kOtherMultiplier = 0xC2B2AE3D27D4EB4F;

    // Texts of 8 to 32 bytes are compared by the words of their hash.
    static bool SameText(std::string_view text, std::string_view other)
    {
        const std::size_t length = text.size();
        if (length != other.size())
            return false;
        if (length < 8 || length > 32)
            return std::memcmp(text.data(), other.data(), length) == 0;
        const std::size_t fourth = FourthWord(length);
        const auto differs = [&](std::size_t offset) {
            return WordAt(text.data() + offset) ^ WordAt(other.data() + offset);
        };
        return (differs(0) | differs(Clamped(8, fourth)) | differs(Clamped(16, fourth)) | differs(fourth)) == 0;
    }
    static std::uint64_t Hash(std::uint64_t first, std::uint64_t second, std::uint64_t third, std::uint64_t fourth)
    {
        return ((first ^ Rotated(third, 29)) * kMultiplier) ^ ((second ^ Rotated(fourth, 37)) * kOtherMultiplier);
    }
    // The offset of the fourth word of a text of 8 bytes or more.
    static std::size_t FourthWord(std::size_t length) { return Clamped(24, length - 8); }
    static std::size_t Clamped(std::size_t offset, std::size_t last) { return offset < last ? offset : last; }
    static std::uint64_t WordAt(const char* at)
    {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    static std::uint64_t ShortWord(std::string_view text)
    {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
        return word;
    }
    static std::uint64_t Rotated(std::uint64_t word, int bits) { return word << bits | word >> (64 - bits); }

    // The copy of a distinct text, which lies beside the others: the text
    // itself may lie anywhere in an image of hundreds of megabytes, so that
    // comparing with it would miss the caches and their page tables.
    std::string_view CopyOf(std::size_t number) const
    {
        return {m_copies.data() + m_copyStarts[number], m_texts[number].size()};
    }
    void AddNew(std::uint64_t hash, std::string_view text);
    void AddNewField(const char* field);

    CHashCells m_textCells;
    std::vector<std::string_view> m_texts;
    std::string m_copies;                  // the distinct texts one after the other
    std::vector<std::size_t> m_copyStarts;  // where each begins in m_copies
    std::string_view m_lastText;
    CHashCells m_fieldCells;
    std::vector<std::array<char, kTextureFieldSize>> m_fields;  // the raw fields seen
    const char* m_lastField = nullptr;
};
