#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/model_image.h"

namespace test {

// The name of models loaded from memory.
inline const CString kModelName = "model.p3d";

// A fresh folder below the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

std::string ReadBytes(const std::filesystem::path& path);

// Opens path as the Open command does and loads it into image.
void LoadFile(CModelImage& image, const std::string& path, ModelGenerations accepted = ModelGenerations::ofpOnly);
// Loads bytes held in memory into image, as a file named name.
void LoadBytes(CModelImage& image, std::string_view bytes, ModelGenerations accepted = ModelGenerations::ofpOnly,
               const CString& name = kModelName);
// The bytes of the image.
std::string ImageBytes(const CModelImage& image);
// Creates path as the Save command does and writes image into it.
void SaveFile(const CModelImage& image, const std::string& path);

// The image with every path cut out (a whole field where a field holds it),
// so that two images can be compared on everything but their paths.
std::string BytesOutsidePaths(const CPathDocument& document);

// The offsets and texts of the model's SP3X texture fields, in file order.
std::vector<std::size_t> FieldOffsets(const CModelImage& image);
std::vector<std::string> FieldTexts(const CModelImage& image);

#ifndef _WIN32
// Runs action with every file limited to limit bytes (RLIMIT_FSIZE, with
// SIGXFSZ ignored, so that a write beyond it fails) and returns the
// CFileException it raised, or one with cause none.
CFileException FileErrorUnderSizeLimit(std::uint64_t limit, const std::function<void()>& action);
#endif

// A folder of real files made by other people, kept beside the project
// ("real-models", "real-materials", "real-addons"), or empty when absent.
std::filesystem::path RealFilesDir(std::string_view folder);

}  // namespace test
