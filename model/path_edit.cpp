// Carrying out a planned replacement: in place where the image keeps its
// size, otherwise into a spliced copy of the image. Every slot that changes
// a path's length changes it alike, so an image that keeps its size has every
// edited text keep its length.
#include <cstring>

#include "model/model_format_exception.h"
#include "model/path_document.h"
#include "model/path_replacement.h"
#include "model/texture_field.h"

namespace {

// The pieces of an edited text: a proxy keeps the text around its path, and
// a quoted text becomes its new path whole.
struct EditedText {
    std::string_view before;
    std::string_view path;
    std::string_view after;

    std::size_t Size() const { return before.size() + path.size() + after.size(); }
    char* CopyTo(char* out) const
    {
        for (const std::string_view piece : {before, path, after}) {
            if (!piece.empty())
                std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
        return out;
    }
};

// A quoted text's quotes are written as "", in escaped.
EditedText EditedTextOf(const PathSlot& slot, const SlotText& text, const std::string& newPath, std::string& escaped)
{
    if (slot.storage == SlotStorage::quoted) {
        if (newPath.find('"') == std::string::npos)
            return {{}, newPath, {}};
        for (const char c : newPath)
            escaped.append(c == '"' ? 2 : 1, c);
        return {{}, escaped, {}};
    }
    const auto pathStart = static_cast<std::size_t>(text.path.data() - text.stored.data());
    return {text.stored.substr(0, pathStart), newPath, text.stored.substr(pathStart + text.path.size())};
}

// Writes the edits into the image itself; every edited text keeps its
// length, and the text around its path stays where it is.
class InPlaceEdits {
public:
    explicit InPlaceEdits(char* image) : m_image(image) {}
    std::uint32_t NewOffset(std::uint32_t offset) const { return offset; }
    char* Field(std::uint32_t offset, std::size_t) { return m_image + offset; }
    void ReplaceText(std::uint32_t offset, std::size_t, const EditedText& text)
    {
        std::memcpy(m_image + offset + text.before.size(), text.path.data(), text.path.size());
    }
    void Finish() {}

private:
    char* m_image;
};

// Builds the edited image in one pass: the bytes between the edits are
// copied as they are, and each edited text is written in its place, with
// what follows it (a string's zero, a closing quote) kept. The offsets to
// move learn where they went as the pass goes by them.
class SplicedImage {
public:
    SplicedImage(const char* source, std::size_t sourceSize, char* out, COffsetMoves& moves)
        : m_source(source), m_sourceSize(sourceSize), m_outStart(out), m_out(out), m_moves(moves)
    {
    }
    // Where a byte at offset, not before the last edit's end, lies in the new image.
    std::uint32_t NewOffset(std::uint32_t offset) const
    {
        return static_cast<std::uint32_t>(offset + static_cast<std::size_t>(m_out - m_outStart) - m_copied);
    }
    // The field in the new image, copied from the old one to be edited there.
    char* Field(std::uint32_t offset, std::size_t size)
    {
        CopyUpTo(offset + size);
        return m_out - size;
    }
    void ReplaceText(std::uint32_t offset, std::size_t oldSize, const EditedText& text)
    {
        CopyUpTo(offset);
        m_moves.Passed(offset, Shift());
        m_out = text.CopyTo(m_out);
        m_copied += oldSize;
    }
    void Finish()
    {
        CopyUpTo(m_sourceSize);
        m_moves.Passed(m_sourceSize, Shift());
    }

private:
    std::int64_t Shift() const { return (m_out - m_outStart) - static_cast<std::int64_t>(m_copied); }
    void CopyUpTo(std::size_t end)
    {
        std::memcpy(m_out, m_source + m_copied, end - m_copied);
        m_out += end - m_copied;
        m_copied = end;
    }

    const char* m_source;
    std::size_t m_sourceSize;
    std::size_t m_copied = 0;
    char* m_outStart;
    char* m_out;
    COffsetMoves& m_moves;
};

// A name field gets the name from byte 0 and zeros in all its other bytes.
// The name is put together beside the field: its pieces may lie in it.
void WriteNameField(char* field, const EditedText& name)
{
    char written[kTagNameFieldSize] = {};
    name.CopyTo(written);
    std::memcpy(field, written, kTagNameFieldSize);
}

void StoreUint32(char* at, std::uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        at[byte] = static_cast<char>(value >> (8 * byte));
}

}  // namespace

// Every path takes its planned change; each slot's offset follows its text
// into the new image.
template <class Edits>
void ApplyEdits(CSlotList& slots, const CPathDocument& document, const CPathReplacement& plan, Edits& edits)
{
    CPathReplacement::CFinder finder(plan);
    for (PathSlot& slot : slots) {
        const SlotText text = document.TextOf(slot);
        const std::uint32_t offset = edits.NewOffset(slot.offset);
        const PathChange* change = plan.Kinds().Has(slot.kind) ? finder.ChangeOf(slot.kind, text.path) : nullptr;
        if (change) {
            std::string escaped;
            const EditedText edited = EditedTextOf(slot, text, change->newPath, escaped);
            if (slot.storage == SlotStorage::textureField)
                StoreTextureFieldText(edits.Field(slot.offset, kTextureFieldSize), change->newPath);
            else if (slot.storage == SlotStorage::nameField)
                WriteNameField(edits.Field(slot.offset, kTagNameFieldSize), edited);
            else
                edits.ReplaceText(slot.offset, text.stored.size(), edited);
            slot.escapedQuotes = !escaped.empty();
        }
        slot.offset = offset;
    }
    edits.Finish();
}

bool CPathDocument::ReplaceAllOrNothing(const CPathReplacement& plan, std::vector<std::uint32_t>* anchors)
{
    if (plan.FirstRefusal())
        return false;
    if (plan.Changes().empty())
        return true;
    if (plan.SizeChange() == 0) {
        InPlaceEdits edits(m_bytes.data.get());
        ApplyEdits(m_slots, *this, plan, edits);
    } else {
        const std::int32_t size = CheckedModelSize(static_cast<std::uint64_t>(Size() + plan.SizeChange()), CString(),
                                                   "would grow to");
        ModelBytes spliced{AllocateModelBuffer(size), size};
        COffsetMoves moves(OffsetsToMove(anchors));
        // Nothing from here on can fail: the slots follow the edits one by
        // one, instead of being found again by a walk of the edited image.
        SplicedImage edits(Data(), static_cast<std::size_t>(Size()), spliced.data.get(), moves);
        ApplyEdits(m_slots, *this, plan, edits);
        MoveOffsetFields(spliced.data.get(), moves);
        if (anchors) {
            for (std::uint32_t& anchor : *anchors)
                anchor = moves.NewOffset(anchor);
        }
        m_bytes = std::move(spliced);
    }
    m_unescaped.clear();
    m_walked = {};
    return true;
}

std::vector<std::uint32_t> CPathDocument::OffsetsToMove(const std::vector<std::uint32_t>* anchors) const
{
    std::vector<std::uint32_t> offsets = anchors ? *anchors : std::vector<std::uint32_t>();
    for (const std::uint32_t field : m_offsetFields) {
        offsets.push_back(field);
        if (const std::uint32_t value = OffsetAt(field); value <= static_cast<std::uint32_t>(Size()))
            offsets.push_back(value);
    }
    return offsets;
}

// Each offset field moves with the bytes around it, and so does what it
// points at; an offset that points past the end of the image stays as it is.
void CPathDocument::MoveOffsetFields(char* spliced, const COffsetMoves& moves)
{
    for (std::uint32_t& field : m_offsetFields) {
        const std::uint32_t value = OffsetAt(field);
        field = moves.NewOffset(field);
        if (value <= static_cast<std::uint32_t>(Size()))
            StoreUint32(spliced + field, moves.NewOffset(value));
    }
}
