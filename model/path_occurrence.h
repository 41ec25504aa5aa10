#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/path_kind.h"
#include "model/texture_field.h"

// How a path's text is stored in the image.
enum class PathStorage : std::uint8_t {
    textureField,  // an SP3X face's 32-byte field, edited in place
    nameField,     // an SP3X tag's 64-byte name field, edited in place
    terminated,    // a P3DM zero-terminated string of any length, spliced
};

// One place in the image where a path is stored.
struct PathOccurrence {
    PathKind kind;
    PathStorage storage;
    std::uint32_t offset;     // where the stored text begins in the image
    std::string_view stored;  // the stored text, up to its zero (or a field's end)
    std::string_view path;    // the part of it that is the path: all of it but for a proxy's name
    std::uint32_t lod;
    std::size_t face;         // the face within its LOD; 0 for a proxy
    // Its entry in the image's index: of the SP3X texture fields, of the P3DM
    // textures (a material shares its face's), or of the proxies.
    std::size_t entry;
};

// The bytes of a field that hold text at most: the rest of the field keeps a zero.
constexpr std::size_t FieldTextLimit(PathStorage storage)
{
    return storage == PathStorage::textureField ? kMaxTexturePath
           : storage == PathStorage::nameField  ? kMaxTagName
                                                : SIZE_MAX;
}

// The bytes a path takes in the image: its whole field, or a string's text
// without its zero.
inline std::size_t StoredSpan(const PathOccurrence& occurrence)
{
    return occurrence.storage == PathStorage::textureField ? kTextureFieldSize
           : occurrence.storage == PathStorage::nameField  ? kTagNameFieldSize
                                                           : occurrence.stored.size();
}
