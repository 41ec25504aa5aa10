#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/path_kind.h"
#include "model/texture_field.h"

// How a path's text is stored in a file's bytes.
enum class SlotStorage : std::uint8_t {
    textureField,  // an SP3X face's 32-byte texture field, rewritten in place
    nameField,     // an SP3X tag's 64-byte name field, rewritten in place from its first byte
    terminated,    // a zero-terminated string of any length, spliced
    quoted,        // the text between the double quotes of a text config value, "" for one quote, spliced
    line,          // the rest of a line up to its break or the end of the file, spaces before it aside, spliced
};

// One place in a file where a path is stored. A document keeps its slots in
// file order, each after the end of the one before.
struct PathSlot {
    std::uint32_t offset;  // where the stored text begins: of a quoted text, past its opening quote
    PathKind kind;
    SlotStorage storage;
    // It belongs to the same face or entry as the slot before it: a P3DM
    // face's material after its texture.
    bool samePlaceAsPrevious = false;
    // A quoted text that holds "" for a quote, so that the path it names
    // differs from its stored bytes.
    bool escapedQuotes = false;
};

// The text of a slot as it stands in the image.
struct SlotText {
    // The bytes the slot's text takes in the image: a field's up to its first
    // zero (all of it when it has none), a string's without its zero, a
    // quoted text's as written between its quotes.
    std::string_view stored;
    // The path it names: of a proxy's name the path part, of a quoted text the
    // text read with "" as one quote; otherwise all of stored.
    std::string_view path;
};

// The most text bytes a slot's storage holds, its zero aside: fields are fixed.
constexpr std::size_t StorageTextLimit(SlotStorage storage)
{
    return storage == SlotStorage::textureField ? kMaxTexturePath
           : storage == SlotStorage::nameField  ? kMaxTagName
                                                : SIZE_MAX;
}

// Whether the storage is a field of fixed size, rewritten in place.
constexpr bool IsField(SlotStorage storage)
{
    return storage == SlotStorage::textureField || storage == SlotStorage::nameField;
}

// The bytes a slot takes in the image: its whole field, or its stored text.
inline std::size_t SlotSpan(const PathSlot& slot, const SlotText& text)
{
    return slot.storage == SlotStorage::textureField ? kTextureFieldSize
           : slot.storage == SlotStorage::nameField  ? kTagNameFieldSize
                                                     : text.stored.size();
}
