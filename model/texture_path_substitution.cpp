#include "model/texture_path_substitution.h"

#include <cstring>

#include "model/model_image.h"
#include "model/texture_field.h"

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// Hands the parts of the replaced text to append in order: the text between
// occurrences and the target for each occurrence, the first one being at
// first. An empty source has no occurrences.
template <class Append>
void ForEachReplacedPart(std::string_view text, std::size_t first, const CPathPartSearch& source,
                         std::string_view target, Append append)
{
    std::size_t copied = 0;
    for (std::size_t at = source.NeedleSize() ? first : kNotFound; at != kNotFound;
         at = source.Find(text, copied)) {
        append(text.substr(copied, at - copied));
        append(target);
        copied = at + source.NeedleSize();
    }
    append(text.substr(copied));
}

// Up to a field's length of bytes with room for as many after them, so that a
// part starting anywhere among them can be copied as one block of a field's
// length.
class PaddedBytes {
public:
    PaddedBytes(const char* bytes, std::size_t count) { std::memcpy(m_bytes, bytes, count); }
    std::string_view View(std::size_t size) const { return {m_bytes, size}; }

private:
    char m_bytes[2 * kTextureFieldSize] = {};
};

// The text of one field after the replacement. Each part is copied as a
// block of a field's length, which costs far less than a copy of varying
// length; what a block brings in past its part is overwritten by the next
// part or cleared by StoreIn.
class FieldResult {
public:
    // part lies in PaddedBytes, or is longer than any path and so never copied.
    void Append(std::string_view part)
    {
        // Once a part does not fit, no later one does: the length only grows.
        if (m_length + part.size() <= kMaxTexturePath)
            std::memcpy(m_bytes + m_length, part.data(), kTextureFieldSize);
        m_length += part.size();
    }
    bool IsOverLong() const { return m_length > kMaxTexturePath; }

    void StoreIn(char* field) const { StoreTextureFieldText(field, std::string_view(m_bytes, m_length)); }

private:
    char m_bytes[2 * kTextureFieldSize];
    std::size_t m_length = 0;
};

}  // namespace

std::size_t FindAtCharacterStarts(std::string_view text, std::size_t start, std::string_view needle,
                                  const CLeadByteSet& leadBytes)
{
    for (std::size_t at = start; at + needle.size() <= text.size();) {
        if (text.compare(at, needle.size(), needle) == 0)
            return at;
        at += leadBytes.IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    return kNotFound;
}

std::string ReplaceAllOccurrences(std::string_view text, std::string_view source,
                                  std::string_view target, const CLeadByteSet& leadBytes)
{
    const CPathPartSearch search(source, leadBytes);
    std::string result;
    ForEachReplacedPart(text, search.Find(text, 0), search, target,
                        [&result](std::string_view part) { result += part; });
    return result;
}

CTextureFieldReplacement::CTextureFieldReplacement(std::string_view source, std::string_view target,
                                                   const CLeadByteSet& leadBytes)
    : m_search(source, leadBytes), m_target(target)
{
    // A target that fits a field is copied as blocks of a field's length from padding.
    if (target.size() <= kMaxTexturePath) {
        std::memcpy(m_paddedTarget, target.data(), target.size());
        m_target = std::string_view(m_paddedTarget, target.size());
    }
}

bool CTextureFieldReplacement::Apply(char* field) const
{
    const std::string_view text = TextureFieldText(field);
    const std::size_t first = m_search.Find(text, 0);
    if (first == kNotFound)
        return true;
    const PaddedBytes padded(field, kTextureFieldSize);
    FieldResult result;
    ForEachReplacedPart(padded.View(text.size()), first, m_search, m_target,
                        [&result](std::string_view part) { result.Append(part); });
    if (result.IsOverLong())
        return false;
    result.StoreIn(field);
    return true;
}

bool CModelImage::ReplaceTexturePaths(const CString& source, const CString& target)
{
    return ReplaceTexturePaths(source, target, AfxGetAnsiLeadBytes());
}

bool CModelImage::ReplaceTexturePaths(const CString& source, const CString& target,
                                      const CLeadByteSet& leadBytes)
{
    const CTextureFieldReplacement replacement(source.View(), target.View(), leadBytes);
    char* image = m_document.BytesToEdit();
    for (const PathSlot& slot : m_document.Slots()) {
        if (slot.storage == SlotStorage::textureField && !replacement.Apply(image + slot.offset))
            return false;
    }
    return true;
}
