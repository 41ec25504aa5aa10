#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/model_layout.h"

// How the faces of a benchmark model use their texture paths.
enum class PathShape {
    // A few paths in runs of 1 to 32 faces, as modelling tools leave them:
    // 8 LODs of 250,000 SP3X or 170,000 P3DM faces.
    fewInRuns,
    // 2,000 distinct paths in turn, no face's path the same as the one
    // before, as in a model merged from many parts: 4 LODs of 600,000 faces.
    manyInTurn,
};

// A model the benchmarks run on, of about 250 MB or more, in LODs of one
// generation. In the few-in-runs shape, SP3X faces hold realistic texture
// paths, about half of them with kSp3xSource; every P3DM face holds a
// texture and a material path, each starting with kP3dmSource. In the
// many-in-turn shape, each P3DM face's material goes with its texture.
struct LargeModel {
    static constexpr const char* kSp3xSource = "m1a1\\";
    static constexpr const char* kSp3xTarget = "m60a3\\";
    static constexpr const char* kP3dmSource = "ca\\";
    static constexpr const char* kP3dmTarget = "vt\\a2\\";

    std::uint64_t size = 0;
    std::uint64_t faces = 0;
    std::uint64_t facesWithSource = 0;
    // The distinct non-empty texture paths of the faces.
    std::size_t distinctTextures = 0;
};

// Writes the model to path one LOD at a time, so that only one LOD is ever
// held in memory, and says what it wrote.
LargeModel WriteLargeModel(const std::string& path, LodFormat generation, PathShape shape);
