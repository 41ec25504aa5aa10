#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The two generations of MLOD levels of detail: OFP's (signature SP3X, and
// anything that is not P3DM) and the later one (signature P3DM).
enum class LodFormat : std::uint8_t { sp3x, p3dm };

// One level of detail as the walk steps over it.
struct LodSummary {
    LodFormat format = LodFormat::sp3x;
    std::uint32_t start = 0;     // where it begins in the image
    std::size_t faceCount = 0;   // its faces
    std::size_t firstFace = 0;   // the index of its first face among all faces of the model
    // Its first face's entry: in the texture fields for SP3X, in p3dmTextures for P3DM.
    std::size_t firstEntry = 0;
    float resolution = 0;        // the 4 bytes that end it
};

// A tag whose name places another model (see proxy_name.h).
struct ProxyTag {
    std::uint32_t name;        // where its name begins in the image
    std::uint32_t nameLength;  // bytes before the name's zero, at most 64 in an SP3X name field
    std::uint32_t lod;
};

// The levels of detail of an image in file order, the paths of its P3DM
// faces and its proxies, and where the last LOD ends.
struct ModelLayout {
    std::vector<LodSummary> lods;
    // Where each P3DM face's texture begins in the image: a zero-terminated
    // string, followed at once by its material, another one.
    std::vector<std::uint32_t> p3dmTextures;
    std::vector<ProxyTag> proxies;  // in file order
    std::uint32_t endOfLods = 0;    // the offset just past the last LOD; 12 without LODs

    std::size_t FaceCount() const { return lods.empty() ? 0 : lods.back().firstFace + lods.back().faceCount; }
    bool HasLaterFormat() const;
};
