// Loads arbitrary bytes as a model of either generation, runs a few
// replacements over whatever it indexed, and checks that every index entry
// and every write stays where it belongs: a walk of the edited image finds the
// same paths where the replacement said, and the same bytes between them.
// The dialog's in-place substitution of SP3X texture fields is checked too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/path_replacement.h"
#include "model/texture_path_substitution.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "model image fuzzer: %s\n", what);
        std::abort();
    }
}

// False when Load refused the bytes; a refusal leaves a fresh image fresh.
bool LoadIgnoringRefusal(CModelImage& image, const std::uint8_t* data, std::size_t size, ModelGenerations accepted,
                         ModelIdentification identification = ModelIdentification::none)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        image.Load(CopyModelBytes(bytes, "fuzz.p3d"), "fuzz.p3d", accepted, identification);
        return true;
    } catch (const CException& e) {
        Require(!e.GetErrorMessage().IsEmpty(), "an exception without a message");
        Require(image.m_nSize == -1 && !image.m_pData && image.m_textureFields.empty(), "a refused file changed the image");
        return false;
    }
}

std::vector<PathOccurrence> Occurrences(const CModelImage& image)
{
    std::vector<PathOccurrence> occurrences;
    image.ForEachPath(PathKinds::All(), [&](const PathOccurrence& occurrence) {
        Require(occurrence.offset + StoredSpan(occurrence) <= static_cast<std::size_t>(image.m_nSize),
                "a path lies outside the image");
        occurrences.push_back(occurrence);
    });
    return occurrences;
}

// Every path lies inside the image, in file order, without overlapping the next.
void CheckIndex(const CModelImage& image)
{
    std::size_t end = 0;
    for (const PathOccurrence& occurrence : Occurrences(image)) {
        Require(occurrence.offset >= end, "paths overlap or are out of order");
        end = occurrence.offset + StoredSpan(occurrence);
    }
    Require(image.Layout().endOfLods <= static_cast<std::uint32_t>(image.m_nSize), "the LODs end past the image");
}

// What the written path holds: a field's text ends at its first zero.
void CheckEditedPath(const PathOccurrence& before, const PathOccurrence& after, const std::string& expected,
                     const char* afterImage)
{
    Require(after.path == expected, "a path did not become what the plan said");
    if (before.storage == PathStorage::textureField) {
        const char* field = afterImage + after.offset;
        Require(TextureFieldText(field).size() <= kMaxTexturePath, "a written field has no terminating zero");
        Require(std::all_of(field + expected.size(), field + kMaxTexturePath, [](char c) { return c == 0; }),
                "a written field keeps bytes after its text");
    }
}

bool SamePlace(const PathOccurrence& a, const PathOccurrence& b)
{
    return a.kind == b.kind && a.storage == b.storage && a.offset == b.offset && a.stored == b.stored &&
           a.path == b.path && a.lod == b.lod && a.face == b.face && a.entry == b.entry;
}

// The index that an edit moved along is the one a walk of the edited image finds.
void CheckIndexAsWalked(const CModelImage& image, const std::vector<PathOccurrence>& occurrences)
{
    CModelImage walked;
    walked.Load(CopyModelBytes(std::string_view(image.m_pData.get(), static_cast<std::size_t>(image.m_nSize)), "edited"),
                "edited", ModelGenerations::ofpAndLater);
    const std::vector<PathOccurrence> found = Occurrences(walked);
    Require(found.size() == occurrences.size(), "a walk of the edited image finds other paths");
    for (std::size_t i = 0; i < found.size(); ++i)
        Require(SamePlace(found[i], occurrences[i]), "the edited index differs from a walk of the edited image");
    Require(walked.Layout().endOfLods == image.Layout().endOfLods, "the LODs of the edited image end elsewhere");
}

void ReplaceAndCheck(CModelImage& image, PathKinds kinds, const std::string& source, const std::string& target,
                     const CLeadByteSet& leadBytes)
{
    const std::string beforeImage(image.m_pData.get(), static_cast<std::size_t>(image.m_nSize));
    std::vector<PathOccurrence> before = Occurrences(image);
    // Their texts are read from the copy: a spliced edit releases the image.
    for (PathOccurrence& occurrence : before) {
        occurrence.stored = std::string_view(beforeImage).substr(occurrence.offset, occurrence.stored.size());
        occurrence.path = occurrence.stored.substr(occurrence.path.data() - image.m_pData.get() - occurrence.offset,
                                                   occurrence.path.size());
    }
    std::vector<std::string> expected;
    for (const PathOccurrence& occurrence : before)
        expected.push_back(kinds.Has(occurrence.kind) ? ReplaceAllOccurrences(occurrence.path, source, target, leadBytes)
                                                      : std::string(occurrence.path));

    bool replaced = false;
    {
        const CPathReplacement plan(image, kinds, source, target, leadBytes);
        try {
            replaced = image.ReplacePaths(plan);
        } catch (const CModelFormatException& e) {
            Require(e.m_cause == CModelFormatException::tooLarge, "an edit made a damaged image");
        }
        if (plan.FirstOverLong())
            Require(!replaced, "an over-long plan was carried out");
    }
    const std::string afterImage(image.m_pData.get(), static_cast<std::size_t>(image.m_nSize));
    if (!replaced) {
        Require(afterImage == beforeImage, "a refused replacement changed the image");
        return;
    }
    const std::vector<PathOccurrence> after = Occurrences(image);
    Require(after.size() == before.size(), "the edited image holds other paths");
    CheckIndexAsWalked(image, after);
    std::size_t oldEnd = 0, newEnd = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        Require(before[i].kind == after[i].kind && before[i].lod == after[i].lod, "the paths moved between LODs");
        Require(beforeImage.compare(oldEnd, before[i].offset - oldEnd, afterImage, newEnd, after[i].offset - newEnd) == 0,
                "bytes between paths changed");
        if (expected[i] == before[i].path)
            Require(beforeImage.compare(before[i].offset, StoredSpan(before[i]), afterImage, after[i].offset, StoredSpan(after[i])) == 0,
                    "an unchanged path was written");
        else
            CheckEditedPath(before[i], after[i], expected[i], afterImage.data());
        oldEnd = before[i].offset + StoredSpan(before[i]);
        newEnd = after[i].offset + StoredSpan(after[i]);
    }
    Require(beforeImage.compare(oldEnd, std::string::npos, afterImage, newEnd, std::string::npos) == 0,
            "bytes after the last path changed");
}

// The dialog's substitution writes only inside texture fields, and bytes 0 to 30 of them.
void DialogReplaceAndCheck(CModelImage& image, const std::string& source, const std::string& target,
                           const CLeadByteSet& leadBytes)
{
    const std::string before(image.m_pData.get(), static_cast<std::size_t>(image.m_nSize));
    std::vector<bool> inField(before.size());
    for (const char* field : image.m_textureFields) {
        const auto offset = static_cast<std::size_t>(field - image.m_pData.get());
        std::fill(inField.begin() + static_cast<std::ptrdiff_t>(offset),
                  inField.begin() + static_cast<std::ptrdiff_t>(offset + kTextureFieldSize), true);
    }
    const std::vector<char*> fields = image.m_textureFields;
    image.ReplaceTexturePaths(source, target, leadBytes);
    Require(image.m_textureFields == fields, "the substitution changed the index");
    for (std::size_t i = 0; i < before.size(); ++i)
        Require(inField[i] || before[i] == image.m_pData[i], "the substitution wrote outside the fields");
    for (const char* field : fields) {
        const char* old = before.data() + (field - image.m_pData.get());
        Require(field[kMaxTexturePath] == old[kMaxTexturePath] || field[kMaxTexturePath] == 0,
                "byte 31 of a field got a text byte");
    }
}

CLeadByteSet CodePage932()
{
    CLeadByteSet leadBytes;
    leadBytes.AddRange(0x81, 0x9F);
    leadBytes.AddRange(0xE0, 0xFC);
    return leadBytes;
}

// A few fixed pairs, and one taken from the input: the first path replaced by the last one.
void ReplaceSome(CModelImage& image, bool dialog)
{
    const std::vector<PathOccurrence> occurrences = Occurrences(image);
    if (occurrences.empty())
        return;
    static const CLeadByteSet kLeadByteSets[] = {CLeadByteSet(), CodePage932()};
    const std::string pairs[][2] = {
        {"data\\", "models\\"},
        {"a", "aa"},
        {"\\", ""},
        {std::string(occurrences.front().path), std::string(occurrences.back().path)},
    };
    for (const CLeadByteSet& leadBytes : kLeadByteSets) {
        for (const auto& pair : pairs) {
            ReplaceAndCheck(image, PathKinds::All(), pair[0], pair[1], leadBytes);
            ReplaceAndCheck(image, PathKind::material, pair[1], pair[0], leadBytes);
            if (dialog)
                DialogReplaceAndCheck(image, pair[0], pair[1], leadBytes);
        }
    }
    if (dialog)
        DialogReplaceAndCheck(image, "", "", CLeadByteSet());
}

// Whether the file begins with MLOD and each LOD that the walk found with SP3X or P3DM.
bool HasMlodSignatures(const CModelImage& image, const std::uint8_t* data)
{
    if (std::memcmp(data, "MLOD", 4) != 0)
        return false;
    return std::all_of(image.Layout().lods.begin(), image.Layout().lods.end(), [data](const LodSummary& lod) {
        return std::memcmp(data + lod.start, "SP3X", 4) == 0 || std::memcmp(data + lod.start, "P3DM", 4) == 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CModelImage image;
    if (!LoadIgnoringRefusal(image, data, size, ModelGenerations::ofpAndLater))
        return 0;
    Require(image.m_nSize == static_cast<std::int32_t>(size), "the image size is not the file size");
    Require(size == 0 || std::memcmp(image.m_pData.get(), data, size) == 0, "the image is not the file");
    if (size == 0)
        return 0;
    CheckIndex(image);

    // Identified by its signatures, the file is taken exactly when they are those of an MLOD model.
    CModelImage identified;
    const bool mlod = LoadIgnoringRefusal(identified, data, size, ModelGenerations::ofpAndLater, ModelIdentification::bySignatures);
    Require(mlod == HasMlodSignatures(image, data), "the identifying load disagrees with the signatures");
    Require(!mlod || identified.Layout().lods.size() == image.Layout().lods.size(), "the identifying load walked otherwise");

    // The dialog takes the same file exactly when it has no LOD of the later generation.
    CModelImage ofpImage;
    const bool ofp = LoadIgnoringRefusal(ofpImage, data, size, ModelGenerations::ofpOnly);
    Require(ofp == !image.Layout().HasLaterFormat(), "the dialog's load disagrees with the generations");
    ReplaceSome(image, false);
    if (ofp)
        ReplaceSome(ofpImage, true);
    return 0;
}
