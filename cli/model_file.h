#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli/file_system.h"
#include "model/model_image.h"

// Loads the model at path as the dialog's Open does, closing it again at once.
// An empty file is refused: it holds no model; and so is anything but a
// regular file, before it is read, with NotAFileReason.
void LoadModel(const std::filesystem::path& path, CModelImage& image);
// Why a path of kind is neither read nor written as a model, as said after
// the path: "is a device, not a file"; nothing for a regular file or a folder.
std::optional<std::string> NotAFileReason(FileKind kind);
// Writes image over target all or nothing.
void SaveModel(const CModelImage& image, const std::filesystem::path& target);
