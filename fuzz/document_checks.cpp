/*
 * Holds the checks the fuzz targets share, each failure printing its message and aborting.
 * CopySlots copies a document's path slots and requires them to be in order and inside the image.
 * ReplaceAndCheck carries out one replacement plan and compares before with after: an edit that is
 * not carried out leaves the image as it was. Otherwise, edited slots hold the expected path,
 * untouched slots and the bytes outside slots and offset fields are unchanged, and a fresh walk
 * finds the same slots. ReplaceSome repeats this over fixed pairs and two lead-byte sets.
 */
#include "document_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/model_format_exception.h"
#include "model/texture_path_substitution.h"

namespace fuzz {
namespace {

// The bytes of the image that are neither a slot's nor an offset field's, in order.
std::string BytesBetween(std::string_view image, const std::vector<SlotCopy>& slots, const std::vector<std::uint32_t>& fields)
{
    std::vector<std::pair<std::size_t, std::size_t>> taken;  // offset and size, ascending
    for (const SlotCopy& copy : slots)
        taken.emplace_back(copy.slot.offset, copy.span);
    for (const std::uint32_t field : fields)
        taken.emplace_back(field, 4);
    std::sort(taken.begin(), taken.end());
    std::string between;
    std::size_t copied = 0;
    // Example: in a 10-byte image, a slot at 2 of span 3 and a field at 6 leave bytes 0, 1 and 5;
    // the final piece, from 10 on, is empty.
    for (const auto& [offset, size] : taken) {
        Require(offset >= copied, "slots or offset fields overlap");
        between.append(image.substr(copied, offset - copied));
        copied = offset + size;
    }
    return between.append(image.substr(copied));
}

// What the written path holds: a field's text ends at its first zero, and
// the field keeps no text byte after it.
void CheckEditedSlot(const SlotCopy& after, const std::string& expected, std::string_view image)
{
    Require(after.path == expected, "a path did not become what the plan said");
    if (after.slot.storage == SlotStorage::textureField) {
        const std::string_view field = image.substr(after.slot.offset, kTextureFieldSize);
        Require(TextureFieldText(field.data()).size() <= kMaxTexturePath, "a written field has no terminating zero");
        // From the end of the expected text up to kMaxTexturePath every byte must be zero, so no
        // tail of a longer old path survives.
        Require(std::all_of(field.begin() + static_cast<std::ptrdiff_t>(expected.size()), field.begin() + kMaxTexturePath,
                            [](char c) { return c == 0; }),
                "a written field keeps bytes after its text");
    }
}

bool SameSlot(const SlotCopy& a, const SlotCopy& b)
{
    return a.slot.offset == b.slot.offset && a.slot.kind == b.slot.kind && a.slot.storage == b.slot.storage &&
           a.slot.samePlaceAsPrevious == b.slot.samePlaceAsPrevious && a.slot.escapedQuotes == b.slot.escapedQuotes &&
           a.stored == b.stored && a.path == b.path;
}

CLeadByteSet CodePage932()
{
    CLeadByteSet leadBytes;
    leadBytes.AddRange(0x81, 0x9F);
    leadBytes.AddRange(0xE0, 0xFC);
    return leadBytes;
}

}  // namespace

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz target: %s\n", what);
        // abort makes the fuzzer record the input as a crash.
        std::abort();
    }
}

std::vector<SlotCopy> CopySlots(const CPathDocument& document)
{
    std::vector<SlotCopy> copies;
    std::size_t end = 0;
    document.ForEachSlot(PathKinds::All(), [&](std::size_t, const PathSlot& slot, const SlotText& text) {
        const std::size_t span = SlotSpan(slot, text);
        // Slots must ascend without overlap; BytesBetween and the index-by-index comparisons in
        // ReplaceAndCheck rely on that order.
        Require(slot.offset >= end, "slots overlap or are out of order");
        Require(slot.offset + span <= static_cast<std::size_t>(document.Size()), "a slot lies outside the image");
        end = slot.offset + span;
        copies.push_back({slot, std::string(text.stored), std::string(text.path), span});
    });
    return copies;
}

void ReplaceAndCheck(const CPathDocument& document, const DocumentType& type, PathKinds kinds, const std::string& source,
                     const std::string& target, const CLeadByteSet& leadBytes)
{
    // Copied before the plan exists, since a plan that is carried out changes the document in
    // place.
    const std::string beforeImage(document.Data(), static_cast<std::size_t>(document.Size()));
    const std::vector<std::uint32_t> fieldsBefore = document.OffsetFields();
    const std::vector<SlotCopy> before = CopySlots(document);
    std::vector<std::string> expected;
    // Expected paths come from ReplaceAllOccurrences, independently of the plan, and change only
    // for slots of the chosen kinds.
    for (const SlotCopy& copy : before)
        expected.push_back(kinds.Has(copy.slot.kind) ? ReplaceAllOccurrences(copy.path, source, target, leadBytes) : copy.path);

    bool replaced = false;
    bool refused = false;
    {
        const CPathReplacement plan(document, kinds, source, target, leadBytes);
        refused = plan.FirstRefusal().has_value();
        try {
            replaced = type.replace(plan);
        } catch (const CModelFormatException& e) {
            // Only a tooLarge refusal may escape; replaced then stays false, so the image must be
            // unchanged.
            Require(e.m_cause == CModelFormatException::tooLarge, "an edit made a damaged image");
        }
        Require(!(refused && replaced), "a refused plan was carried out");
    }
    const std::string_view afterImage(document.Data(), static_cast<std::size_t>(document.Size()));
    if (!replaced) {
        Require(afterImage == beforeImage, "a refused replacement changed the image");
        return;
    }
    const std::vector<SlotCopy> after = CopySlots(document);
    Require(after.size() == before.size(), "the edited image holds other slots");
    for (std::size_t i = 0; i < before.size(); ++i) {
        Require(before[i].slot.kind == after[i].slot.kind, "a slot changed its kind");
        // An unchanged path must keep its exact bytes, even where earlier edits of another length
        // moved its offset.
        if (expected[i] == before[i].path)
            Require(std::string_view(beforeImage).substr(before[i].slot.offset, before[i].span) ==
                        afterImage.substr(after[i].slot.offset, after[i].span),
                    "an unchanged path was written");
        else
            CheckEditedSlot(after[i], expected[i], afterImage);
    }
    // Each image is cut by its own slots and offset fields, so offset fields may take new values
    // but nothing else may change.
    Require(BytesBetween(beforeImage, before, fieldsBefore) == BytesBetween(afterImage, after, document.OffsetFields()),
            "bytes outside the paths changed");

    // A fresh load of the edited bytes, so its slots come from parsing alone.
    const std::optional<std::vector<SlotCopy>> walked = type.walk(afterImage);
    Require(walked.has_value(), "the edited image is refused");
    Require(walked->size() == after.size(), "a walk of the edited image finds other slots");
    for (std::size_t i = 0; i < after.size(); ++i)
        Require(SameSlot((*walked)[i], after[i]), "the edited slots differ from a walk of the edited image");
}

void ReplaceSome(const CPathDocument& document, const DocumentType& type,
                 const std::function<void(const std::string&, const std::string&, const CLeadByteSet&)>& after)
{
    const std::vector<SlotCopy> slots = CopySlots(document);
    if (slots.empty())
        return;
    // Every pair runs once with an empty lead-byte set and once with the set from CodePage932.
    static const CLeadByteSet kLeadByteSets[] = {CLeadByteSet(), CodePage932()};
    // The last pair puts the last slot's path in place of the first's, a source that occurs at
    // least once; the others grow text, delete it or add a quote.
    const std::string pairs[][2] = {
        {"data\\", "models\\"},
        {"a", "aa"},
        {"\\", ""},
        {"a", "\""},
        {slots.front().path, slots.back().path},
    };
    for (const CLeadByteSet& leadBytes : kLeadByteSets) {
        for (const auto& pair : pairs) {
            ReplaceAndCheck(document, type, PathKinds::All(), pair[0], pair[1], leadBytes);
            // The reverse pair, on material slots only, runs on whatever image the first call
            // left.
            ReplaceAndCheck(document, type, PathKind::material, pair[1], pair[0], leadBytes);
            if (after)
                after(pair[0], pair[1], leadBytes);
        }
    }
}

}  // namespace fuzz
