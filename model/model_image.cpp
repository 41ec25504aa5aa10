/*
 * Loads a model, walks it with CModelWalk into slots and a layout, and keeps both in a
 * CPathDocument that edits and writes the bytes. A file load lets a CModelFileFeed fill the buffer
 * as the walk advances; bytes in memory are walked whole. Index changes the held model only after
 * the walk and the generation check pass. ReplaceAllOrNothing keeps the layout's offsets in step
 * with the document's splices, and PlaceOf maps a slot back to its LOD and face.
 */
#include "model/model_image.h"

#include <algorithm>
#include <cstring>

#include "model/model_format_exception.h"
#include "model/model_walk.h"

namespace {

// The first LOD header follows the 12-byte file header, so its signature sits at offset 12.
constexpr std::size_t kFirstLodSignature = 12;

bool FirstLodIsLaterFormat(const ModelBytes& bytes)
{
    return bytes.size >= static_cast<std::int32_t>(kFirstLodSignature + 4) &&
           std::memcmp(bytes.data.get() + kFirstLodSignature, "P3DM", 4) == 0;
}

}  // namespace

void CModelImage::Load(CFile& file)
{
    Load(file, ModelGenerations::ofpOnly);
}

// The file is read as the walk goes, so that the walk finds its bytes in the caches.
void CModelImage::Load(CFile& file, ModelGenerations accepted, ModelIdentification identification, PathKinds listed)
{
    const std::int32_t size = ModelFileSize(file);
    // An empty file sets the size to 0 and leaves the held document and layout untouched.
    if (size == 0) {
        m_nSize = 0;
        return;
    }
    ModelBytes bytes{AllocateModelBuffer(size), size};
    CModelFileFeed feed(file, bytes.data.get(), static_cast<std::uint64_t>(size));
    Index(std::move(bytes), file.GetFilePath(), accepted, identification, &feed, listed);
}

void CModelImage::Load(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
                       ModelIdentification identification, PathKinds listed)
{
    if (bytes.size == 0) {
        m_nSize = 0;
        return;
    }
    Index(std::move(bytes), fileName, accepted, identification, nullptr, listed);
}

void CModelImage::Index(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
                        ModelIdentification identification, CImageFeed* feed, PathKinds listed)
{
    const bool ofpOnly = accepted == ModelGenerations::ofpOnly;
    ModelIndex index;
    try {
        index = CModelWalk(bytes.data.get(), bytes.size, fileName, identification, feed, listed).Run();
        // The walk fills only what it reads, so the bytes after the last LOD are still missing;
        // filling through the size puts the whole file in the image.
        if (feed)
            feed->FillThrough(static_cast<std::uint64_t>(bytes.size));  // the bytes after the last LOD
    } catch (const CModelFormatException& e) {
        // Whatever damage a walk of the later generation meets first, it is named as such.
        if (ofpOnly && e.m_cause == CModelFormatException::damaged && FirstLodIsLaterFormat(bytes))
            throw LaterFormatException(fileName);
        throw;
    }
    // A walk that succeeded may still have met P3DM LODs after SP3X ones, and an OFP-only load
    // refuses those too.
    if (ofpOnly && index.layout.HasLaterFormat())
        throw LaterFormatException(fileName);
    // Only here does the held model change, so any throw above leaves m_nSize, m_document and
    // m_layout as they were.
    m_nSize = bytes.size;
    m_document = CPathDocument(std::move(bytes), std::move(index.slots), {}, std::move(index.distinct));
    m_layout = std::move(index.layout);
}

void CModelImage::Swap(CModelImage& other) noexcept
{
    m_document.Swap(other.m_document);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_layout, other.m_layout);
}

void CModelImage::Write(CFile& file) const
{
    if (m_nSize >= 1)
        m_document.Write(file);
}

// The LODs' starts and the end of the last one move with the bytes of a splice.
bool CModelImage::ReplaceAllOrNothing(const CPathReplacement& plan)
{
    std::vector<std::uint32_t> anchors;
    anchors.reserve(m_layout.lods.size() + 1);
    for (const LodSummary& lod : m_layout.lods)
        anchors.push_back(lod.start);
    anchors.push_back(m_layout.endOfLods);
    // The document moves each anchor by the splices before it: a path ahead of LOD 1 that grows by
    // 3 bytes moves anchors[1] and the end 3 bytes on.
    if (!m_document.ReplaceAllOrNothing(plan, &anchors))
        return false;
    for (std::size_t lod = 0; lod < m_layout.lods.size(); ++lod)
        m_layout.lods[lod].start = anchors[lod];
    m_layout.endOfLods = anchors.back();
    m_nSize = m_document.Size();
    return true;
}

ModelPlace CModelImage::PlaceOf(std::size_t slot) const
{
    // upper_bound finds the first LOD whose firstSlot exceeds slot, and the LOD before it holds
    // the slot. With LODs starting at slots 0 and 10, slot 12 falls in LOD 1 at 2.
    const auto after = std::upper_bound(m_layout.lods.begin(), m_layout.lods.end(), slot,
                                        [](std::size_t index, const LodSummary& lod) { return index < lod.firstSlot; });
    const auto lod = static_cast<std::uint32_t>(after - m_layout.lods.begin() - 1);
    const LodSummary& summary = m_layout.lods[lod];
    const std::size_t within = slot - summary.firstSlot;
    // The slots past a LOD's face slots are its proxies. In a P3DM LOD of 5 faces, within 7 is
    // face 3 and within 10 is a proxy.
    if (within >= summary.faceCount * summary.SlotsPerFace())
        return {lod, 0, true};
    return {lod, within / summary.SlotsPerFace(), false};
}
