#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sp3x_writer.h"

// Builds models of the later MLOD generation (P3DM levels of detail), and
// files that mix both generations, in memory for tests and the fuzzer.
namespace p3dm {

struct Tag {
    std::string name;  // written with a zero after it
    std::string data{};
    std::optional<std::int32_t> size{};  // the stored size when it must differ from data.size()
    char active = 1;
};

struct Face {
    std::string texture;
    std::string material{};
    std::int32_t vertexCount = 4;
    std::array<std::int32_t, 4> vertices{0, 1, 2, 3};  // point indices; a triangle's 4th is stale
};

struct Lod {
    std::int32_t points = 0;
    std::int32_t normals = 0;
    std::vector<Face> faces;
    // The stored counts, when they must differ from what is written.
    std::optional<std::int32_t> pointCount;
    std::optional<std::int32_t> normalCount;
    std::optional<std::int32_t> faceCount;
    std::string tagg = "TAGG";
    std::vector<Tag> tags;  // before the end tag
    bool endTag = true;
    std::string endTagData;
    float resolution = 1.0f;
};

// A LOD with one quad per (texture, material) pair, on a unit cube of 8 points.
Lod LodWithPaths(const std::vector<std::pair<std::string, std::string>>& paths);

using AnyLod = std::variant<Lod, sp3x::Lod>;

struct Model {
    std::vector<AnyLod> lods;
    std::optional<std::int32_t> lodCount{};  // the stored count when it must differ from lods.size()
    std::string trailing{};                  // bytes after the last LOD
};

std::string Build(const Model& model);

}  // namespace p3dm
