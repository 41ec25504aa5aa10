/*
 * Walks an MLOD image from its start, checking each record against the file's end and recording
 * where each path lies. Run reads the file header, then each LOD's header, steps over its vertex
 * block, indexes its faces, steps over its tag list through the #EndOfFile# tag, and reads its
 * resolution. The walk advances m_view, and before reading bytes it calls Need for them; m_filled
 * marks how far the bytes exist. Texture, material and proxy slots go into m_index in file order,
 * and any broken structure throws a damaged exception with the record's offset.
 */
#include "model/model_walk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "model/model_format_exception.h"
#include "model/proxy_name.h"
#include "model/texture_field.h"

namespace {

// The LOD count is the last 4 bytes of the file header.
constexpr std::uint32_t kFileHeaderSize = 12;
// A LOD header holds its signature in its first 4 bytes and the point, normal and face counts at
// offsets 12, 16 and 20.
constexpr std::uint32_t kLodHeaderSize = 28;
constexpr std::int64_t kLodGapSize = 4;
constexpr char kEndTag[] = "#EndOfFile#";  // compared with its zero byte
constexpr std::string_view kMlodSignature = "MLOD";
constexpr std::string_view kBinarizedSignature = "ODOL";
constexpr std::string_view kLfsPointerStart = "version https://git-lfs";
constexpr std::string_view kSp3xSignature = "SP3X";
constexpr std::string_view kP3dmSignature = "P3DM";

// SP3X
constexpr std::uint32_t kSp3xFaceSize = 104;
// An SP3X tag is a fixed name field followed by a 4-byte size of its data.
constexpr std::uint32_t kSp3xTagHeadSize = kTagNameFieldSize + 4;

// P3DM: a face is its vertex count, four vertex slots and its flags, then
// two zero-terminated strings.
constexpr std::uint32_t kP3dmFaceHeadSize = 4 + 4 * 16 + 4;
constexpr char kTagg[4] = {'T', 'A', 'G', 'G'};

// Reads a little-endian value byte by byte, so alignment and host byte order do not matter.
// bytes[3] is widened first, because shifting an int holding 128 by 24 would overflow it; bytes 01
// 00 00 80 give -2147483647.
std::int32_t Int32At(const void* at)
{
    const auto* bytes = static_cast<const unsigned char*>(at);
    const std::uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

float FloatAt(const char* bytes)
{
    // memcpy moves the bits into the float without breaking aliasing rules.
    const auto bits = static_cast<std::uint32_t>(Int32At(bytes));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 16 bytes per point and 12 per normal, wrapping in 32 bits as OFP's own
// tools compute it.
std::int64_t Sp3xVertexBlockSize(std::int32_t points, std::int32_t normals)
{
    // 100 points and 10 normals give 1720 bytes. A result that comes out negative is refused by
    // SkipForward as a negative size.
    const std::uint32_t size =
        static_cast<std::uint32_t>(points) * 16u + static_cast<std::uint32_t>(normals) * 12u;
    return static_cast<std::int32_t>(size);
}

// The offset of the first zero byte in [offset, end), or end when there is none.
std::uint64_t FirstZero(const char* data, std::uint64_t offset, std::uint64_t end)
{
    // Only the range passed in is searched, which the callers keep within the filled bytes.
    const void* zero = std::memchr(data + offset, 0, end - offset);
    return zero ? static_cast<std::uint64_t>(static_cast<const char*>(zero) - data) : end;
}

std::string LodName(std::uint32_t lod) { return "LOD " + std::to_string(lod); }

std::string FaceName(std::size_t face, std::uint32_t lod) { return "face " + std::to_string(face) + " of " + LodName(lod); }

// A tag is named in a message only when its name is non-empty and printable ASCII, so damaged
// bytes never reach the text.
std::string TagLabel(std::string_view name, std::uint32_t lod)
{
    const std::string lodName = LodName(lod);
    for (char c : name) {
        if (c < 0x20 || c > 0x7E)
            return "a tag of " + lodName;
    }
    return name.empty() ? "a tag of " + lodName : "tag \"" + std::string(name) + "\" of " + lodName;
}

}  // namespace

// Without a feed the whole image is present, so m_filled starts at size; with a feed it starts at
// 0.
CModelWalk::CModelWalk(char* data, std::int32_t size, CString fileName, ModelIdentification identification,
                       CImageFeed* feed, PathKinds gathered)
    : m_data(data), m_size(size), m_fileName(std::move(fileName)), m_view(data, static_cast<std::uint32_t>(size)),
      m_bIdentify(identification == ModelIdentification::bySignatures), m_feed(feed),
      m_filled(feed ? 0 : static_cast<std::uint64_t>(size)), m_gathered(gathered)
{
}

template <class Describe>
void CModelWalk::ReadRecord(void* record, std::uint32_t size, Describe what)
{
    // The size is checked against Remaining before Need, so a cut-off record fails at its own
    // offset and nothing past the image is filled or read.
    if (size > Remaining())
        Fail(what() + " is cut off by the end of the file", Position());
    Need(Position() + size);
    m_view.Read(record, size);
}

template <class Describe>
void CModelWalk::SkipForward(std::int64_t distance, std::uint64_t recordOffset, Describe what)
{
    // The end is checked first; a failing skip moves nothing. Skipped bytes are not asked for,
    // since nothing reads them.
    if (distance > static_cast<std::int64_t>(Remaining()))
        Fail(what() + " runs past the end of the file", recordOffset);
    if (distance < 0)
        Fail(what() + " has a negative size", recordOffset);
    m_view.Seek(distance, CFile::current);
}

// The offset just past the zero of the string that starts at offset.
template <class Describe>
std::uint64_t CModelWalk::PastString(std::uint64_t offset, Describe what)
{
    const auto size = static_cast<std::uint64_t>(m_size);
    // The search reaches only m_filled. When no zero is found and more of the file remains, it
    // asks Need for the next byte and searches again from the old end, so a string that crosses a
    // piece boundary is still found.
    for (std::uint64_t from = offset;;) {
        const std::uint64_t zero = FirstZero(m_data, from, m_filled);
        if (zero < m_filled)
            return zero + 1;
        if (m_filled == size)
            Fail(what() + " has no end before the end of the file", offset);
        from = m_filled;
        Need(m_filled + 1);
    }
}

// The string that starts at the position, which moves past its zero.
template <class Describe>
std::string_view CModelWalk::TerminatedString(Describe what)
{
    const std::uint64_t start = Position();
    const std::uint64_t end = PastString(start, what);
    m_view.Seek(static_cast<std::int64_t>(end - start), CFile::current);
    // The view's length leaves out the zero, which the position has already passed.
    return {m_data + start, static_cast<std::size_t>(end - start - 1)};
}

ModelIndex CModelWalk::Run()
{
    // Identification runs before the header is read, so an ODOL file or an LFS pointer is named as
    // such instead of as damaged.
    if (m_bIdentify)
        IdentifyFile();
    unsigned char header[kFileHeaderSize] = {};
    ReadRecord(header, kFileHeaderSize, [] { return std::string("the file header"); });
    // A count of 0 or less walks no LOD, leaving endOfLods at 12.
    const std::int32_t lodCount = Int32At(header + 8);
    for (std::int32_t lod = 0; lod < lodCount; ++lod)
        WalkLod(static_cast<std::uint32_t>(lod));
    m_index.layout.endOfLods = static_cast<std::uint32_t>(Position());
    m_index.distinct.kinds = m_gathered;
    for (const PathKind kind : kAllPathKinds)
        m_index.distinct.paths[kind] = m_distinct[kind].Take();
    return std::move(m_index);
}

void CModelWalk::IdentifyFile()
{
    // Takes as many leading bytes as the LFS pointer's start has, or the whole file when it is
    // shorter; this is enough for each of the three checks that follow.
    const auto head = std::min<std::uint64_t>(static_cast<std::uint64_t>(m_size), kLfsPointerStart.size());
    Need(head);
    const std::string_view start(m_data, head);
    if (start.starts_with(kBinarizedSignature)) {
        // The version is the 4 bytes after ODOL, given only when at least 8 bytes were taken.
        const std::optional<std::uint32_t> version =
            head >= 8 ? std::optional(static_cast<std::uint32_t>(Int32At(m_data + 4))) : std::nullopt;
        throw BinarizedModelException(m_fileName, version);
    }
    if (start == kLfsPointerStart)
        throw LfsPointerException(m_fileName);
    if (!start.starts_with(kMlodSignature))
        throw ForeignFileException(m_fileName, "it does not begin with MLOD", 0);
}

void CModelWalk::WalkLod(std::uint32_t lod)
{
    const std::uint64_t headerOffset = Position();
    char header[kLodHeaderSize] = {};
    ReadRecord(header, kLodHeaderSize, [lod] { return "the header of " + LodName(lod); });
    const std::string_view signature(header, 4);
    // This is a foreign exception, not a damaged one, so CModelImage::Index never renames it as
    // the later format.
    if (m_bIdentify && signature != kSp3xSignature && signature != kP3dmSignature)
        throw ForeignFileException(m_fileName, LodName(lod) + " begins with neither SP3X nor P3DM", headerOffset);
    LodSummary summary;
    summary.format = signature == kP3dmSignature ? LodFormat::p3dm : LodFormat::sp3x;
    summary.start = static_cast<std::uint32_t>(headerOffset);
    // firstFace and firstSlot continue the counts of the earlier LODs, so the slots of all LODs
    // form one list that PlaceOf and ForEachFace can index.
    summary.firstFace = m_index.layout.FaceCount();
    summary.firstSlot = m_index.slots.size();
    const auto blockName = [lod] { return "the points and normals block of " + LodName(lod); };
    const std::int32_t points = Int32At(header + 12), normals = Int32At(header + 16), faces = Int32At(header + 20);
    if (summary.format == LodFormat::sp3x) {
        SkipForward(Sp3xVertexBlockSize(points, normals), headerOffset, blockName);
        summary.faceCount = IndexSp3xFaces(lod, faces);
        // Four bytes lie between the faces and the tag list.
        SkipForward(kLodGapSize, Position(), [lod] { return "the face list of " + LodName(lod); });
        SkipSp3xTags(lod);
    } else {
        // P3DM refuses negative counts outright, and the 64-bit products keep 16 × INT32_MAX from
        // wrapping.
        if (points < 0 || normals < 0 || faces < 0)
            Fail("the point, normal or face count of " + LodName(lod) + " is negative", headerOffset);
        SkipForward(std::int64_t{16} * points + std::int64_t{12} * normals, headerOffset, blockName);
        summary.faceCount = IndexP3dmFaces(lod, faces);
        ExpectTagg(lod);
        SkipP3dmTags(lod);
    }
    const std::uint64_t resolutionOffset = Position();
    SkipForward(kLodGapSize, resolutionOffset, [lod] { return LodName(lod); });
    // SkipForward does not fill what it skips, so the resolution's 4 bytes are asked for before
    // FloatAt reads them.
    Need(resolutionOffset + 4);
    summary.resolution = FloatAt(m_data + resolutionOffset);
    m_index.layout.lods.push_back(summary);
}

// Returns the number of faces indexed: none for a count of 0 or less. The
// walk reads no field of its own, so that a field is filled only to be gathered.
std::size_t CModelWalk::IndexSp3xFaces(std::uint32_t lod, std::int32_t faceCount)
{
    const bool gathered = m_gathered.Has(PathKind::texture);
    for (std::int32_t face = 0; face < faceCount; ++face) {
        // Each face is checked whole, though only its texture field is filled and read, and only
        // when textures are gathered.
        if (kSp3xFaceSize > Remaining())
            Fail(FaceName(static_cast<std::size_t>(face), lod) + " is cut off by the end of the file", Position());
        m_index.slots.push_back({static_cast<std::uint32_t>(Position()), PathKind::texture, SlotStorage::textureField});
        if (gathered) {
            Need(Position() + kTextureFieldSize);
            m_distinct[PathKind::texture].AddField(m_data + Position());
        }
        m_view.Seek(kSp3xFaceSize, CFile::current);
    }
    // A negative count runs no iteration, so it indexes nothing and reports 0 faces.
    return faceCount > 0 ? static_cast<std::size_t>(faceCount) : 0;
}

void CModelWalk::SkipSp3xTags(std::uint32_t lod)
{
    char head[kSp3xTagHeadSize] = {};
    // The end tag is itself read and skipped before the loop stops, and it is checked for a proxy
    // like every other tag.
    do {
        const std::uint64_t tagOffset = Position();
        ReadRecord(head, kSp3xTagHeadSize, [lod] { return "the tag list of " + LodName(lod); });
        // strnlen keeps an unterminated name inside the field.
        const std::string_view name(head, strnlen(head, kTagNameFieldSize));
        SkipForward(Int32At(head + kTagNameFieldSize), tagOffset, [name, lod] {
            return TagLabel(name.substr(0, kTagNameFieldSize - 1), lod);
        });
        NoteProxy(tagOffset, name, SlotStorage::nameField);
    } while (std::memcmp(head, kEndTag, sizeof kEndTag) != 0);
}

// The loop that most of a P3DM file passes through: it steps over the faces
// with a plain offset and moves the view once, past the last one.
std::size_t CModelWalk::IndexP3dmFaces(std::uint32_t lod, std::int32_t faceCount)
{
    // WalkLod refused a negative count before this call, so the cast cannot wrap.
    const auto count = static_cast<std::size_t>(faceCount);
    const auto size = static_cast<std::uint64_t>(m_size);
    CSlotList& slots = m_index.slots;
    std::uint64_t at = Position();
    for (std::size_t face = 0; face < count; ++face) {
        const auto name = [face, lod] { return FaceName(face, lod); };
        // The check is against the whole file, not the filled part: a face that lies beyond
        // m_filled is filled by Need, while one that passes the file's end is damage.
        if (kP3dmFaceHeadSize > size - at)
            Fail(name() + " is cut off by the end of the file", at);
        Need(at + kP3dmFaceHeadSize);
        const std::int32_t vertices = Int32At(m_data + at);
        if (vertices != 3 && vertices != 4)
            Fail(name() + " has " + std::to_string(vertices) + " vertices, not 3 or 4", at);
        at += kP3dmFaceHeadSize;
        // Each face adds two slots, its texture then its material, which is the pairing
        // SlotsPerFace describes for P3DM.
        slots.push_back({static_cast<std::uint32_t>(at), PathKind::texture, SlotStorage::terminated});
        const std::uint64_t texture = at;
        at = PastString(at, [&name] { return "the texture of " + name(); });
        // The path leaves out the zero: a texture at offset 100 whose zero is at 108 gives 8
        // bytes.
        Gather(PathKind::texture, std::string_view(m_data + texture, at - texture - 1));
        slots.push_back({static_cast<std::uint32_t>(at), PathKind::material, SlotStorage::terminated, true});
        const std::uint64_t material = at;
        at = PastString(at, [&name] { return "the material of " + name(); });
        Gather(PathKind::material, std::string_view(m_data + material, at - material - 1));
    }
    // The view moves once, by the whole distance walked from its position.
    m_view.Seek(static_cast<std::int64_t>(at - Position()), CFile::current);
    return count;
}

void CModelWalk::ExpectTagg(std::uint32_t lod)
{
    char tagg[sizeof kTagg] = {};
    const std::uint64_t offset = Position();
    ReadRecord(tagg, sizeof tagg, [lod] { return "the tag list of " + LodName(lod); });
    // A P3DM tag list that does not open with TAGG is damage, not a foreign file.
    if (std::memcmp(tagg, kTagg, sizeof kTagg) != 0)
        Fail("the tag list of " + LodName(lod) + " does not begin with TAGG", offset);
}

// A tag is an "active" byte, a zero-terminated name, a 4-byte size and as many bytes of data.
void CModelWalk::SkipP3dmTags(std::uint32_t lod)
{
    std::string_view name;
    do {
        const std::uint64_t tagOffset = Position();
        const auto listName = [lod] { return "the tag list of " + LodName(lod); };
        char active = 0;
        ReadRecord(&active, 1, listName);
        // The proxy slot points at the name, after the active byte, so an edit lands on the name's
        // text.
        const std::uint64_t nameOffset = Position();
        name = TerminatedString([lod] { return "the name of a tag of " + LodName(lod); });
        char size[4] = {};
        ReadRecord(size, sizeof size, listName);
        SkipForward(Int32At(size), tagOffset, [name, lod] { return TagLabel(name, lod); });
        NoteProxy(nameOffset, name, SlotStorage::terminated);
    } while (name != std::string_view(kEndTag));
}

// name may be a copy of the image's bytes; what is gathered lies in the image.
void CModelWalk::NoteProxy(std::uint64_t nameOffset, std::string_view name, SlotStorage storage)
{
    // Only names that have a proxy path part become slots. A part that starts 7 bytes in and is 10
    // bytes long gathers the image's bytes from nameOffset + 7 up to and including nameOffset +
    // 16.
    if (const std::optional<ProxyPathSpan> path = ProxyPathPart(name)) {
        m_index.slots.push_back({static_cast<std::uint32_t>(nameOffset), PathKind::proxy, storage});
        Gather(PathKind::proxy, std::string_view(m_data + nameOffset, name.size()).substr(path->start, path->length));
    }
}

// Each structural failure is a damaged exception; CModelImage::Index may rename it as the later
// format when the first LOD is P3DM.
void CModelWalk::Fail(const std::string& problem, std::uint64_t offset) const
{
    throw DamagedModelException(m_fileName, problem, offset);
}
