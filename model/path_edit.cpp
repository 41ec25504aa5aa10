// Carrying out a planned replacement: in place where the image keeps its
// size, otherwise into a spliced copy of the image. Every occurrence of a
// replacement changes a path's length alike, so an image that keeps its size
// has every edited string keep its length.
#include <cstring>

#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/path_replacement.h"
#include "model/texture_path_substitution.h"

namespace {

// The pieces of an edited string: a proxy keeps the text around its path.
struct EditedText {
    std::string_view before;
    std::string_view path;
    std::string_view after;

    std::size_t Size() const { return before.size() + path.size() + after.size(); }
    char* CopyTo(char* out) const
    {
        for (const std::string_view piece : {before, path, after}) {
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
        return out;
    }
};

EditedText EditedTextOf(const PathOccurrence& occurrence, const std::string& newPath)
{
    const auto pathStart = static_cast<std::size_t>(occurrence.path.data() - occurrence.stored.data());
    return {occurrence.stored.substr(0, pathStart), newPath, occurrence.stored.substr(pathStart + occurrence.path.size())};
}

// Writes the edits into the image itself; every edited string keeps its
// length, and the text around its path stays where it is.
class InPlaceEdits {
public:
    explicit InPlaceEdits(char* image) : m_image(image) {}
    std::uint32_t NewOffset(std::uint32_t offset) const { return offset; }
    char* Field(std::uint32_t offset, std::size_t) { return m_image + offset; }
    void ReplaceString(std::uint32_t offset, std::size_t, const EditedText& text)
    {
        std::memcpy(m_image + offset + text.before.size(), text.path.data(), text.path.size());
    }
    void Finish() {}

private:
    char* m_image;
};

// Builds the edited image in one pass: the bytes between the edits are
// copied as they are, and each edited string is written with its zero kept.
class SplicedImage {
public:
    SplicedImage(const char* source, std::size_t sourceSize, char* out)
        : m_source(source), m_sourceSize(sourceSize), m_outStart(out), m_out(out)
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
    void ReplaceString(std::uint32_t offset, std::size_t oldSize, const EditedText& text)
    {
        CopyUpTo(offset);
        m_out = text.CopyTo(m_out);
        m_copied += oldSize;
    }
    void Finish() { CopyUpTo(m_sourceSize); }

private:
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
};

// A name field gets the name from byte 0 and zeros in all its other bytes.
// The name is put together beside the field: its pieces may lie in it.
void WriteNameField(char* field, const EditedText& name)
{
    char written[kTagNameFieldSize] = {};
    name.CopyTo(written);
    std::memcpy(field, written, kTagNameFieldSize);
}

// Texture fields are rewritten by the dialog's own substitution, which gives
// what the plan found for them; every other path takes its planned change.
// Every path, edited or not, is then handed to moved with where it begins
// and how long its stored text is now.
template <class Edits, class Moved>
void ApplyEdits(const CModelImage& image, const CPathReplacement& plan, Edits& edits, Moved moved)
{
    const CTextureFieldReplacement textures(plan.Source(), plan.Target(), plan.LeadBytes());
    CPathReplacement::CFinder finder(plan);
    image.ForEachPath(PathKinds::All(), [&](const PathOccurrence& occurrence) {
        const std::uint32_t offset = edits.NewOffset(occurrence.offset);
        const PathChange* change = plan.Kinds().Has(occurrence.kind) ? finder.ChangeOf(occurrence) : nullptr;
        if (!change) {
            moved(occurrence, offset, occurrence.stored.size());
            return;
        }
        const EditedText text = EditedTextOf(occurrence, change->newPath);
        if (occurrence.storage == PathStorage::textureField)
            textures.Apply(edits.Field(occurrence.offset, kTextureFieldSize));  // as planned
        else if (occurrence.storage == PathStorage::nameField)
            WriteNameField(edits.Field(occurrence.offset, kTagNameFieldSize), text);
        else
            edits.ReplaceString(occurrence.offset, occurrence.stored.size(), text);
        moved(occurrence, offset, text.Size());
    });
    edits.Finish();
}

}  // namespace

bool CModelImage::ReplacePaths(const CPathReplacement& plan)
{
    if (plan.FirstOverLong())
        return false;
    if (plan.Changes().empty())
        return true;
    // Nothing from here on can fail: the index follows the edits entry by
    // entry, instead of being built again by a walk of the edited image.
    const auto moved = [this](char* data) {
        return [this, data](const PathOccurrence& occurrence, std::uint32_t offset, std::size_t size) {
            MoveEntry(occurrence, data, offset, size);
        };
    };
    if (plan.SizeChange() == 0) {
        InPlaceEdits edits(m_pData.get());
        ApplyEdits(*this, plan, edits, moved(m_pData.get()));
        return true;
    }
    const std::int32_t size = CheckedModelSize(static_cast<std::uint64_t>(m_nSize + plan.SizeChange()), CString(),
                                               "would grow to");
    std::unique_ptr<char[]> spliced = AllocateModelBuffer(size);
    SplicedImage edits(m_pData.get(), static_cast<std::size_t>(m_nSize), spliced.get());
    ApplyEdits(*this, plan, edits, moved(spliced.get()));
    m_layout.endOfLods = static_cast<std::uint32_t>(m_layout.endOfLods + plan.SizeChange());
    m_pData = std::move(spliced);
    m_nSize = size;
    return true;
}
