// Carrying out a planned replacement: in place where every edited string
// keeps its length, otherwise into a spliced copy of the image.
#include <cstring>

#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/model_walk.h"
#include "model/path_replacement.h"
#include "model/texture_path_substitution.h"

namespace {

constexpr std::size_t kNameFieldSize = 64;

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

// Writes the edits into the image itself; every edited string keeps its length.
class InPlaceEdits {
public:
    explicit InPlaceEdits(char* image) : m_image(image) {}
    char* Field(std::uint32_t offset, std::size_t) { return m_image + offset; }
    void ReplaceString(std::uint32_t offset, std::size_t, const EditedText& text) { text.CopyTo(m_image + offset); }
    void Finish() {}

private:
    char* m_image;
};

// Builds the edited image in one pass: the bytes between the edits are
// copied as they are, and each edited string is written with its zero kept.
class SplicedImage {
public:
    SplicedImage(const char* source, std::size_t sourceSize, char* out)
        : m_source(source), m_sourceSize(sourceSize), m_out(out)
    {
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
    char* m_out;
};

// A name field gets the name from byte 0 and zeros in all its other bytes.
void WriteNameField(char* field, const EditedText& name)
{
    char* end = name.CopyTo(field);
    std::memset(end, 0, kNameFieldSize - static_cast<std::size_t>(end - field));
}

// Texture fields are rewritten by the dialog's own substitution, which gives
// what the plan found for them; every other path takes its planned change.
template <class Edits>
void ApplyEdits(const CModelImage& image, const CPathReplacement& plan, Edits& edits)
{
    const CTextureFieldReplacement textures(plan.Source(), plan.Target(), plan.LeadBytes());
    CPathReplacement::CFinder finder(plan);
    image.ForEachPath(plan.Kinds(), [&](const PathOccurrence& occurrence) {
        if (occurrence.storage == PathStorage::textureField) {
            textures.Apply(edits.Field(occurrence.offset, kTextureFieldSize));
            return;
        }
        const PathChange* change = finder.ChangeOf(occurrence);
        if (!change)
            return;
        const EditedText text = EditedTextOf(occurrence, change->newPath);
        if (occurrence.storage == PathStorage::nameField)
            WriteNameField(edits.Field(occurrence.offset, kNameFieldSize), text);
        else
            edits.ReplaceString(occurrence.offset, occurrence.stored.size(), text);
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
    if (plan.SizeChange() == 0) {
        InPlaceEdits edits(m_pData.get());
        ApplyEdits(*this, plan, edits);
        return true;
    }
    const std::int32_t size = CheckedModelSize(static_cast<std::uint64_t>(m_nSize + plan.SizeChange()), CString(),
                                               "would grow to");
    ModelBytes spliced{AllocateModelBuffer(size), size};
    SplicedImage edits(m_pData.get(), static_cast<std::size_t>(m_nSize), spliced.data.get());
    ApplyEdits(*this, plan, edits);
    ModelIndex index = CModelWalk(spliced.data.get(), size, CString()).Run();
    Adopt(std::move(spliced), std::move(index));
    return true;
}
