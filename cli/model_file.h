#pragma once

#include <filesystem>

#include "model/model_image.h"

// Loads the model at path as the dialog's Open does, closing it again at once.
// An empty file is refused: it holds no model; and so is anything but a
// regular file, before it is opened.
void LoadModel(const std::filesystem::path& path, CModelImage& image);
// Writes image over target all or nothing.
void SaveModel(const CModelImage& image, const std::filesystem::path& target);
