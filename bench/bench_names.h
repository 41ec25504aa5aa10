#pragma once

#include <string>

// Names shared by the benchmarks and the summary that compares them. Each
// benchmark is named MODEL/FIGURE.
namespace bench {

// The models: a generation in a shape of path use.
inline constexpr const char* kSp3xFew = "SP3X_FewPathsInRuns";
inline constexpr const char* kSp3xMany = "SP3X_ManyPathsInTurn";
inline constexpr const char* kP3dmFew = "P3DM_FewPathsInRuns";
inline constexpr const char* kP3dmMany = "P3DM_ManyPathsInTurn";

// The figures, each timed on some of the models.
inline constexpr const char* kReadFloor = "ReadFileIntoNewBuffer";
inline constexpr const char* kLoad = "CModelImage_Load";
inline constexpr const char* kWalk = "CModelWalk_OfTheLoadedImage";
inline constexpr const char* kList = "LoadAndListPaths";
inline constexpr const char* kListPass = "ListedPaths_OfTheLoadedImage";
inline constexpr const char* kSubstitution = "CModelImage_ReplaceTexturePaths";
inline constexpr const char* kReplace = "PlanAndReplacePaths";

inline std::string Name(const char* model, const char* figure)
{
    return std::string(model) + "/" + figure;
}

inline constexpr const char* kPeakPerFile = "peak_per_file";
inline constexpr const char* kFacesPerSecond = "faces_per_second";

}  // namespace bench
