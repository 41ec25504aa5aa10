#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/ansi_string.h"
#include "framework/file.h"
#include "framework/lead_bytes.h"
#include "model/load_rules.h"
#include "model/model_bytes.h"
#include "model/model_layout.h"
#include "model/path_occurrence.h"
#include "model/texture_field.h"

class CPathReplacement;
struct ModelIndex;

// One MLOD model held as a single byte image, with the texture field of every
// SP3X face indexed in file order (m_textureFields) and the layout of every
// level of detail, whose P3DM faces and proxies it indexes. Edits go into the
// image in place, or into a spliced copy where a path changes its length;
// Write saves the image byte for byte.
class CModelImage {
public:
    CModelImage() = default;
    CModelImage(const CModelImage&) = delete;
    CModelImage& operator=(const CModelImage&) = delete;

    // Replaces the image by the whole content of file and indexes it, taking
    // OFP's levels of detail only, with no signature compared.
    void Load(CFile& file);
    void Load(CFile& file, ModelGenerations accepted,
              ModelIdentification identification = ModelIdentification::none);
    // The same for bytes read already; fileName names them in a refusal.
    // Empty bytes set m_nSize to 0 and keep the previous image and index.
    // A refusal (damage, the later generation where it is not taken, a file
    // that is not an MLOD model, no memory) leaves the image exactly as it was.
    void Load(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
              ModelIdentification identification = ModelIdentification::none);
    // Writes the whole image at the file's position; writes nothing when empty.
    void Write(CFile& file) const;
    // Exchanges the models that two images hold; nothing can fail.
    void Swap(CModelImage& other) noexcept;

    // Replaces every occurrence of source by target in each texture field, in
    // file order. Stops at the first field whose path would exceed 31 bytes,
    // leaving it and the later ones unwritten, and returns false.
    bool ReplaceTexturePaths(const CString& source, const CString& target);
    bool ReplaceTexturePaths(const CString& source, const CString& target,
                             const CLeadByteSet& leadBytes);
    // Carries out a replacement planned on this image, all or nothing: false,
    // with nothing written, when a path would not fit its field. Raises
    // CModelFormatException (tooLarge) when the image would reach 2 GB.
    bool ReplacePaths(const CPathReplacement& plan);

    const ModelLayout& Layout() const { return m_layout; }

    // Calls visit(const PathOccurrence&) for each path of the kinds in file
    // order: per LOD its faces' textures and materials, then its proxies.
    template <class Visit> void ForEachPath(PathKinds kinds, Visit visit) const;
    // Calls visit(lod, face, texture, material) for each face in file order;
    // the material of an SP3X face is empty.
    template <class Visit> void ForEachFace(Visit visit) const;
    // Each non-empty path of the kind once, byte for byte, in file order.
    std::vector<std::string_view> DistinctPaths(PathKind kind) const;

    std::unique_ptr<char[]> m_pData;
    std::int32_t m_nSize = -1;
    std::vector<char*> m_textureFields;

private:
    // Walks bytes, filled by feed as the walk goes when there is one, and takes them.
    void Index(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
               ModelIdentification identification, CImageFeed* feed);
    void Adopt(ModelBytes bytes, ModelIndex index);
    PathOccurrence TextureOf(std::uint32_t lod, const LodSummary& summary, std::size_t face) const;
    // The material of the P3DM face whose texture is given: the string after it.
    PathOccurrence MaterialAfter(const PathOccurrence& texture) const;
    PathOccurrence ProxyOf(std::size_t entry) const;
    // Points the occurrence's index entry at offset in data, where an edit
    // left its stored text, now size bytes long.
    void MoveEntry(const PathOccurrence& occurrence, char* data, std::uint32_t offset, std::size_t size);
    std::string_view StringAt(std::uint32_t offset) const
    {
        const char* text = m_pData.get() + offset;
        return {text, std::strlen(text)};
    }

    ModelLayout m_layout;
};

inline PathOccurrence CModelImage::TextureOf(std::uint32_t lod, const LodSummary& summary, std::size_t face) const
{
    const std::size_t entry = summary.firstEntry + face;
    if (summary.format == LodFormat::sp3x) {
        const char* field = m_textureFields[entry];
        const std::string_view text = TextureFieldText(field);
        return {PathKind::texture, PathStorage::textureField, static_cast<std::uint32_t>(field - m_pData.get()),
                text, text, lod, face, entry};
    }
    const std::uint32_t offset = m_layout.p3dmTextures[entry];
    const std::string_view text = StringAt(offset);
    return {PathKind::texture, PathStorage::terminated, offset, text, text, lod, face, entry};
}

inline PathOccurrence CModelImage::MaterialAfter(const PathOccurrence& texture) const
{
    const auto offset = static_cast<std::uint32_t>(texture.offset + texture.stored.size() + 1);
    const std::string_view text = StringAt(offset);
    return {PathKind::material, PathStorage::terminated, offset, text, text, texture.lod, texture.face, texture.entry};
}

template <class Visit>
void CModelImage::ForEachPath(PathKinds kinds, Visit visit) const
{
    const bool textures = kinds.Has(PathKind::texture);
    const bool materials = kinds.Has(PathKind::material);
    std::size_t proxy = 0;
    for (std::uint32_t lod = 0; lod < m_layout.lods.size(); ++lod) {
        const LodSummary& summary = m_layout.lods[lod];
        const bool withMaterials = materials && summary.format == LodFormat::p3dm;
        for (std::size_t face = 0; face < summary.faceCount && (textures || withMaterials); ++face) {
            const PathOccurrence texture = TextureOf(lod, summary, face);
            if (textures)
                visit(texture);
            if (withMaterials)
                visit(MaterialAfter(texture));
        }
        for (; proxy < m_layout.proxies.size() && m_layout.proxies[proxy].lod == lod; ++proxy) {
            if (kinds.Has(PathKind::proxy))
                visit(ProxyOf(proxy));
        }
    }
}

template <class Visit>
void CModelImage::ForEachFace(Visit visit) const
{
    for (std::uint32_t lod = 0; lod < m_layout.lods.size(); ++lod) {
        const LodSummary& summary = m_layout.lods[lod];
        for (std::size_t face = 0; face < summary.faceCount; ++face) {
            const PathOccurrence texture = TextureOf(lod, summary, face);
            const std::string_view material =
                summary.format == LodFormat::p3dm ? MaterialAfter(texture).stored : std::string_view();
            visit(lod, face, texture.stored, material);
        }
    }
}
