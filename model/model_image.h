#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/platform/ansi_string.h"
#include "framework/platform/file.h"
#include "framework/platform/lead_bytes.h"
#include "model/load_rules.h"
#include "model/model_bytes.h"
#include "model/model_layout.h"
#include "model/path_document.h"

class CPathReplacement;
struct ModelIndex;

// The kinds of path that a model holds.
inline constexpr PathKinds kModelPathKinds = {PathKind::texture, PathKind::material, PathKind::proxy};

// Where a path of a model lies: a face of a LOD, or a proxy selection of it.
struct ModelPlace {
    std::uint32_t lod;
    std::size_t face;    // within its LOD; 0 for a proxy
    bool proxy = false;  // the slot is a selection's name
};

// One MLOD model held as a single byte image, with the slots of its paths in
// file order (every face's texture, every P3DM face's material, every proxy
// selection's name) and the layout of its levels of detail. Edits go into
// the image in place, or into a spliced copy where a path changes its
// length; Write saves the image byte for byte.
class CModelImage {
public:
    CModelImage() = default;
    CModelImage(const CModelImage&) = delete;
    CModelImage& operator=(const CModelImage&) = delete;

    // Replaces the image by the whole content of file and indexes it, taking
    // OFP's levels of detail only, with no signature compared.
    void Load(CFile& file);
    // listed: the kinds whose distinct paths the walk gathers as it goes,
    // for DistinctPaths to give without a pass of its own.
    void Load(CFile& file, ModelGenerations accepted,
              ModelIdentification identification = ModelIdentification::none, PathKinds listed = {});
    // The same for bytes read already; fileName names them in a refusal.
    // Empty bytes set the size to 0 and keep the previous image and slots.
    // A refusal (damage, the later generation where it is not taken, a file
    // that is not an MLOD model, no memory) leaves the image exactly as it was.
    void Load(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
              ModelIdentification identification = ModelIdentification::none, PathKinds listed = {});
    // Writes the whole image at the file's position; writes nothing when
    // its size is 0 or less.
    void Write(CFile& file) const;
    // Exchanges the models that two images hold; nothing can fail.
    void Swap(CModelImage& other) noexcept;
    // An empty file took the place of this model: its size is 0 and there is
    // nothing to write, while its bytes and slots stay, as a load of an
    // empty file leaves them.
    void TakeEmptyFile() { m_nSize = 0; }

    // The dialog's substitution: replaces every occurrence of source by
    // target in each SP3X texture field, in place, in file order. Stops at the
    // first field whose path would exceed 31 bytes, leaving it and the later
    // ones as they are, and returns false; the fields before keep their edit.
    bool ReplaceTexturePaths(const CString& source, const CString& target);
    bool ReplaceTexturePaths(const CString& source, const CString& target, const CLeadByteSet& leadBytes);
    // Carries out a replacement planned on Document(), all or nothing: false,
    // with nothing written, when a path would not fit its field. Raises
    // CModelFormatException (tooLarge) when the image would reach 2 GB.
    bool ReplaceAllOrNothing(const CPathReplacement& plan);

    // The size of the image in bytes: -1 before anything was loaded, 0 after
    // an empty file; and its bytes, null before the first model.
    std::int32_t Size() const { return m_nSize; }
    const char* Data() const { return m_document.Data(); }
    const CPathDocument& Document() const { return m_document; }
    const ModelLayout& Layout() const { return m_layout; }
    // Where the slot of that index lies.
    ModelPlace PlaceOf(std::size_t slot) const;

    // Calls visit(lod, face, texture, material) for each face in file order;
    // the material of an SP3X face is empty.
    template <class Visit> void ForEachFace(Visit visit) const;
    // Each non-empty path of the kind once, byte for byte, in file order.
    std::vector<std::string_view> DistinctPaths(PathKind kind) const { return m_document.DistinctPaths(kind); }

private:
    // Walks bytes, filled by feed as the walk goes when there is one, and takes them.
    void Index(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
               ModelIdentification identification, CImageFeed* feed, PathKinds listed);

    CPathDocument m_document;
    std::int32_t m_nSize = -1;
    ModelLayout m_layout;
};

template <class Visit>
void CModelImage::ForEachFace(Visit visit) const
{
    const CSlotList& slots = m_document.Slots();
    for (std::uint32_t lod = 0; lod < m_layout.lods.size(); ++lod) {
        const LodSummary& summary = m_layout.lods[lod];
        const std::size_t perFace = summary.SlotsPerFace();
        for (std::size_t face = 0; face < summary.faceCount; ++face) {
            const std::size_t first = summary.firstSlot + face * perFace;
            const std::string_view texture = m_document.TextOf(slots[first]).path;
            const std::string_view material = perFace == 2 ? m_document.TextOf(slots[first + 1]).path : std::string_view();
            visit(lod, face, texture, material);
        }
    }
}
