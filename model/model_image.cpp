#include "model/model_image.h"

#include <cstring>

#include "model/distinct_texts.h"
#include "model/model_format_exception.h"
#include "model/model_walk.h"
#include "model/proxy_name.h"

namespace {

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
void CModelImage::Load(CFile& file, ModelGenerations accepted, ModelIdentification identification)
{
    const std::int32_t size = ModelFileSize(file);
    if (size == 0) {
        m_nSize = 0;
        return;
    }
    ModelBytes bytes{AllocateModelBuffer(size), size};
    CModelFileFeed feed(file, bytes.data.get(), static_cast<std::uint64_t>(size));
    Index(std::move(bytes), file.GetFilePath(), accepted, identification, &feed);
}

void CModelImage::Load(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
                       ModelIdentification identification)
{
    if (bytes.size == 0) {
        m_nSize = 0;
        return;
    }
    Index(std::move(bytes), fileName, accepted, identification, nullptr);
}

void CModelImage::Index(ModelBytes bytes, const CString& fileName, ModelGenerations accepted,
                        ModelIdentification identification, CImageFeed* feed)
{
    const bool ofpOnly = accepted == ModelGenerations::ofpOnly;
    ModelIndex index;
    try {
        index = CModelWalk(bytes.data.get(), bytes.size, fileName, identification, feed).Run();
        if (feed)
            feed->FillThrough(static_cast<std::uint64_t>(bytes.size));  // the bytes after the last LOD
    } catch (const CModelFormatException& e) {
        // Whatever damage a walk of the later generation meets first, it is named as such.
        if (ofpOnly && e.m_cause == CModelFormatException::damaged && FirstLodIsLaterFormat(bytes))
            throw LaterFormatException(fileName);
        throw;
    }
    if (ofpOnly && index.layout.HasLaterFormat())
        throw LaterFormatException(fileName);
    Adopt(std::move(bytes), std::move(index));
}

void CModelImage::Adopt(ModelBytes bytes, ModelIndex index)
{
    m_textureFields = std::move(index.textureFields);
    m_layout = std::move(index.layout);
    m_pData = std::move(bytes.data);
    m_nSize = bytes.size;
}

void CModelImage::Swap(CModelImage& other) noexcept
{
    std::swap(m_pData, other.m_pData);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_textureFields, other.m_textureFields);
    std::swap(m_layout, other.m_layout);
}

void CModelImage::Write(CFile& file) const
{
    if (m_nSize >= 1 && m_pData)
        file.Write(m_pData.get(), static_cast<std::uint32_t>(m_nSize));
}

std::vector<std::string_view> CModelImage::DistinctPaths(PathKind kind) const
{
    CDistinctTexts paths;
    ForEachPath(kind, [&paths](const PathOccurrence& occurrence) { paths.Add(occurrence.path); });
    return paths.Take();
}

PathOccurrence CModelImage::ProxyOf(std::size_t entry) const
{
    const ProxyTag& proxy = m_layout.proxies[entry];
    const std::string_view name(m_pData.get() + proxy.name, proxy.nameLength);
    const ProxyPathSpan span = *ProxyPathPart(name);
    const bool inField = m_layout.lods[proxy.lod].format == LodFormat::sp3x;
    return {PathKind::proxy, inField ? PathStorage::nameField : PathStorage::terminated, proxy.name, name,
            name.substr(span.start, span.length), proxy.lod, 0, entry};
}

void CModelImage::MoveEntry(const PathOccurrence& occurrence, char* data, std::uint32_t offset, std::size_t size)
{
    if (occurrence.storage == PathStorage::textureField) {
        m_textureFields[occurrence.entry] = data + offset;
    } else if (occurrence.kind == PathKind::texture) {
        m_layout.p3dmTextures[occurrence.entry] = offset;
    } else if (occurrence.kind == PathKind::proxy) {
        m_layout.proxies[occurrence.entry].name = offset;
        m_layout.proxies[occurrence.entry].nameLength = static_cast<std::uint32_t>(size);
    }
}
