#pragma once

#include <string>
#include <string_view>

#include "framework/platform/lead_bytes.h"
#include "model/texture_field.h"

// The first occurrence of a non-empty needle in text at or after start,
// trying only the starts of characters. npos when none.
std::size_t FindAtCharacterStarts(std::string_view text, std::size_t start, std::string_view needle,
                                  const CLeadByteSet& leadBytes);

// text with every non-overlapping occurrence of source, leftmost first,
// replaced by target; inserted text is not searched again. An empty source
// replaces nothing.
std::string ReplaceAllOccurrences(std::string_view text, std::string_view source,
                                  std::string_view target, const CLeadByteSet& leadBytes);

// One needle searched in many texts. Whether the code page has lead bytes is
// settled once here rather than for every text.
class CPathPartSearch {
public:
    CPathPartSearch(std::string_view needle, const CLeadByteSet& leadBytes)
        : m_needle(needle), m_leadBytes(leadBytes.IsEmpty() ? nullptr : &leadBytes)
    {
    }

    std::size_t NeedleSize() const { return m_needle.size(); }
    // The first occurrence of the needle in text at or after start, trying
    // only the starts of characters; an empty needle is found at start. npos
    // when none.
    std::size_t Find(std::string_view text, std::size_t start) const
    {
        if (m_needle.empty())
            return start <= text.size() ? start : std::string_view::npos;
        return m_leadBytes ? FindAtCharacterStarts(text, start, m_needle, *m_leadBytes) : text.find(m_needle, start);
    }

private:
    std::string_view m_needle;
    const CLeadByteSet* m_leadBytes;
};

// As CPathPartSearch::Find, for one text.
inline std::size_t FindTexturePathPart(std::string_view text, std::size_t start, std::string_view needle,
                                       const CLeadByteSet& leadBytes)
{
    return CPathPartSearch(needle, leadBytes).Find(text, start);
}

// The substitution of one source by one target in 32-byte texture fields,
// field by field, in place. A written field gets its text in bytes 0 to 30
// and zeros after it there; byte 31 gets a zero only when the text fills
// bytes 0 to 30, so that every written field stays terminated.
class CTextureFieldReplacement {
public:
    // source, target and leadBytes must outlive the replacement.
    CTextureFieldReplacement(std::string_view source, std::string_view target, const CLeadByteSet& leadBytes);
    CTextureFieldReplacement(const CTextureFieldReplacement&) = delete;
    CTextureFieldReplacement& operator=(const CTextureFieldReplacement&) = delete;

    // Rewrites the field when its text contains the source. False, with the
    // field left as it was, when the result would exceed 31 bytes.
    bool Apply(char* field) const;

private:
    CPathPartSearch m_search;
    std::string_view m_target;  // in m_paddedTarget when it can fit a field
    char m_paddedTarget[2 * kTextureFieldSize] = {};
};
