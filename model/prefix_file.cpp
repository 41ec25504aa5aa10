/*
 * Finds the prefix of a $PBOPREFIX$ file in its first line, past a byte-order mark, spaces or tabs
 * and a "prefix=" key in any letter case. It stores the prefix as the document's single line slot,
 * which Prefix reads back.
 */
#include "model/prefix_file.h"

#include <algorithm>

#include "model/ascii_case.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kPrefixKey = "prefix=";

// Where the prefix begins in the first line of text, which it may end.
std::size_t PrefixStart(std::string_view text)
{
    std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // find_first_not_of gives npos on a blank text, and min turns that into the text's end.
    at = std::min(text.find_first_not_of(" \t", at), text.size());
    if (EqualIgnoringAsciiCase(text.substr(at, kPrefixKey.size()), kPrefixKey))
        at = std::min(text.find_first_not_of(" \t", at + kPrefixKey.size()), text.size());
    return at;
}

}  // namespace

void CPrefixFile::Load(CFile& file)
{
    const std::int32_t size = ModelFileSize(file);
    // An empty file gets no buffer.
    ModelBytes bytes{size ? AllocateModelBuffer(size) : nullptr, size};
    CModelFileFeed(file, bytes.data.get(), static_cast<std::uint64_t>(size)).FillThrough(static_cast<std::uint64_t>(size));
    Load(std::move(bytes));
}

void CPrefixFile::Load(ModelBytes bytes)
{
    const std::string_view text(bytes.data.get(), static_cast<std::size_t>(bytes.size));
    const std::size_t start = PrefixStart(text);
    CSlotList slots;
    // A first line that is empty past the key gets no slot, so Prefix returns an empty view.
    if (start < text.size() && text[start] != '\r' && text[start] != '\n')
        slots.push_back({static_cast<std::uint32_t>(start), PathKind::prefix, SlotStorage::line});
    m_document = CPathDocument(std::move(bytes), std::move(slots));
}

std::string_view CPrefixFile::Prefix() const
{
    const CSlotList& slots = m_document.Slots();
    return slots.empty() ? std::string_view() : m_document.TextOf(slots.front()).path;
}
