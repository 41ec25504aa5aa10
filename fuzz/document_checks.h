#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/platform/lead_bytes.h"
#include "model/path_document.h"
#include "model/path_replacement.h"

// What the fuzz targets of every file type check of a document and its edits.
namespace fuzz {

// Ends the run with a finding when the condition does not hold.
void Require(bool condition, const char* what);

// A slot and its texts, copied out of the image it was found in.
struct SlotCopy {
    PathSlot slot;
    std::string stored;
    std::string path;
    std::size_t span;  // the bytes it takes in the image
};

// The document's slots with their texts; each lies inside the image, in
// file order, after the end of the one before.
std::vector<SlotCopy> CopySlots(const CPathDocument& document);

// How a file type edits its document, and what a walk of new bytes finds
// there (nothing when the walk refuses them).
struct DocumentType {
    std::function<bool(const CPathReplacement& plan)> replace;
    std::function<std::optional<std::vector<SlotCopy>>(std::string_view bytes)> walk;
};

// Replaces source by target in the paths of the kinds and checks that the
// edit did what the plan said: all or nothing, every changed path as the
// plan made it, every other byte as it was (offset fields aside, which move
// with what they point at), and the slots moved along where a walk of the
// edited image finds them.
void ReplaceAndCheck(const CPathDocument& document, const DocumentType& type, PathKinds kinds, const std::string& source,
                     const std::string& target, const CLeadByteSet& leadBytes);

// Runs ReplaceAndCheck with a few fixed pairs and one taken from the
// document (its first path replaced by its last), with and without the lead
// bytes of code page 932; after is called after each replacement.
void ReplaceSome(const CPathDocument& document, const DocumentType& type,
                 const std::function<void(const std::string& source, const std::string& target, const CLeadByteSet&)>& after = {});

}  // namespace fuzz
