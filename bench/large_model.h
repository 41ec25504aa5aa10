#pragma once

#include <cstdint>
#include <string>

#include "model/model_layout.h"

// A model the benchmarks run on: about 256 MB in several LODs of one
// generation. SP3X faces hold realistic texture paths, about half of them
// with kSp3xSource; every P3DM face holds a texture and a material path,
// each starting with kP3dmSource.
struct LargeModel {
    static constexpr const char* kSp3xSource = "m1a1\\";
    static constexpr const char* kSp3xTarget = "m60a3\\";
    static constexpr const char* kP3dmSource = "ca\\";
    static constexpr const char* kP3dmTarget = "vt\\a2\\";

    std::uint64_t size = 0;
    std::uint64_t faces = 0;
    std::uint64_t facesWithSource = 0;
};

// Writes the model to path one LOD at a time, so that only one LOD is ever
// held in memory, and says what it wrote.
LargeModel WriteLargeModel(const std::string& path, LodFormat generation);
