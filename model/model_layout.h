#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The two generations of MLOD levels of detail: OFP's (signature SP3X, and
// anything that is not P3DM) and the later one (signature P3DM).
enum class LodFormat : std::uint8_t { sp3x, p3dm };

// One level of detail as the walk steps over it. Its slots follow each
// other: per face its texture (and in P3DM its material), then its proxies.
struct LodSummary {
    LodFormat format = LodFormat::sp3x;
    std::uint32_t start = 0;     // where it begins in the image
    std::size_t faceCount = 0;   // its faces
    std::size_t firstFace = 0;   // the index of its first face among all faces of the model
    std::size_t firstSlot = 0;   // the index of its first slot among the model's slots
    float resolution = 0;        // the 4 bytes that end it

    std::size_t SlotsPerFace() const { return format == LodFormat::p3dm ? 2 : 1; }
};

// The levels of detail of an image in file order, and where the last one ends.
struct ModelLayout {
    std::vector<LodSummary> lods;
    std::uint32_t endOfLods = 0;  // the offset just past the last LOD; 12 without LODs

    std::size_t FaceCount() const { return lods.empty() ? 0 : lods.back().firstFace + lods.back().faceCount; }
    bool HasLaterFormat() const;
};
