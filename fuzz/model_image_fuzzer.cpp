// Loads arbitrary bytes as a model of either generation, runs a few
// replacements over whatever it found, and checks that every slot and every
// write stays where it belongs: a walk of the edited image finds the same
// slots and levels of detail where the replacement moved them, and the same
// bytes between them. The dialog's in-place substitution of SP3X texture
// fields, and the load that identifies files, are checked too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document_checks.h"
#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/texture_path_substitution.h"

namespace {

using fuzz::Require;

// False when Load refused the bytes; a refusal leaves a fresh image fresh.
bool LoadIgnoringRefusal(CModelImage& image, std::string_view bytes, ModelGenerations accepted,
                         ModelIdentification identification = ModelIdentification::none)
{
    try {
        image.Load(CopyModelBytes(bytes, "fuzz.p3d"), "fuzz.p3d", accepted, identification);
        return true;
    } catch (const CException& e) {
        Require(!e.GetErrorMessage().IsEmpty(), "an exception without a message");
        Require(image.Size() == -1 && !image.Data() && image.Document().Slots().empty(), "a refused file changed the image");
        return false;
    }
}

bool SameLods(const ModelLayout& a, const ModelLayout& b)
{
    return a.endOfLods == b.endOfLods &&
           std::equal(a.lods.begin(), a.lods.end(), b.lods.begin(), b.lods.end(), [](const LodSummary& x, const LodSummary& y) {
               return x.format == y.format && x.start == y.start && x.faceCount == y.faceCount &&
                      x.firstFace == y.firstFace && x.firstSlot == y.firstSlot;
           });
}

// The image is edited as veltrane-cli edits it, and its levels of detail
// move along where a walk of the edited image finds them.
fuzz::DocumentType ModelType(CModelImage& image)
{
    return {[&image](const CPathReplacement& plan) { return image.ReplaceAllOrNothing(plan); },
            [&image](std::string_view bytes) -> std::optional<std::vector<fuzz::SlotCopy>> {
                CModelImage walked;
                if (!LoadIgnoringRefusal(walked, bytes, ModelGenerations::ofpAndLater))
                    return std::nullopt;
                Require(SameLods(walked.Layout(), image.Layout()), "the LODs of the edited image lie elsewhere");
                return fuzz::CopySlots(walked.Document());
            }};
}

// The dialog's substitution writes only inside texture fields, and bytes 0 to 30 of them.
void DialogReplaceAndCheck(CModelImage& image, const std::string& source, const std::string& target,
                           const CLeadByteSet& leadBytes)
{
    const std::string before(image.Data(), static_cast<std::size_t>(image.Size()));
    const std::vector<fuzz::SlotCopy> slots = fuzz::CopySlots(image.Document());
    std::vector<bool> inField(before.size());
    for (const fuzz::SlotCopy& copy : slots) {
        if (copy.slot.storage == SlotStorage::textureField)
            std::fill_n(inField.begin() + copy.slot.offset, kTextureFieldSize, true);
    }
    image.ReplaceTexturePaths(source, target, leadBytes);
    const std::vector<fuzz::SlotCopy> after = fuzz::CopySlots(image.Document());
    Require(after.size() == slots.size(), "the substitution changed the slots");
    for (std::size_t i = 0; i < before.size(); ++i)
        Require(inField[i] || before[i] == image.Data()[i], "the substitution wrote outside the fields");
    for (const fuzz::SlotCopy& copy : slots) {
        const std::size_t last = copy.slot.offset + kMaxTexturePath;
        if (copy.slot.storage == SlotStorage::textureField)
            Require(image.Data()[last] == before[last] || image.Data()[last] == 0, "byte 31 of a field got a text byte");
    }
}

// Whether the file begins with MLOD and each LOD that the walk found with SP3X or P3DM.
bool HasMlodSignatures(const CModelImage& image, std::string_view bytes)
{
    if (!bytes.starts_with("MLOD"))
        return false;
    return std::all_of(image.Layout().lods.begin(), image.Layout().lods.end(), [bytes](const LodSummary& lod) {
        const std::string_view signature = bytes.substr(lod.start, 4);
        return signature == "SP3X" || signature == "P3DM";
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CModelImage image;
    if (!LoadIgnoringRefusal(image, bytes, ModelGenerations::ofpAndLater))
        return 0;
    Require(image.Size() == static_cast<std::int32_t>(size), "the image size is not the file size");
    if (size == 0)
        return 0;
    Require(bytes == std::string_view(image.Data(), size), "the image is not the file");
    fuzz::CopySlots(image.Document());
    Require(image.Layout().endOfLods <= size, "the LODs end past the image");

    // Identified by its signatures, the file is taken exactly when they are those of an MLOD model.
    CModelImage identified;
    const bool mlod = LoadIgnoringRefusal(identified, bytes, ModelGenerations::ofpAndLater, ModelIdentification::bySignatures);
    Require(mlod == HasMlodSignatures(image, bytes), "the identifying load disagrees with the signatures");

    // The dialog takes the same file exactly when it has no LOD of the later generation.
    CModelImage ofpImage;
    const bool ofp = LoadIgnoringRefusal(ofpImage, bytes, ModelGenerations::ofpOnly);
    Require(ofp == !image.Layout().HasLaterFormat(), "the dialog's load disagrees with the generations");
    fuzz::ReplaceSome(image.Document(), ModelType(image));
    if (ofp) {
        fuzz::ReplaceSome(ofpImage.Document(), ModelType(ofpImage),
                          [&ofpImage](const std::string& source, const std::string& target, const CLeadByteSet& leadBytes) {
                              DialogReplaceAndCheck(ofpImage, source, target, leadBytes);
                          });
        DialogReplaceAndCheck(ofpImage, "", "", CLeadByteSet());
    }
    return 0;
}
