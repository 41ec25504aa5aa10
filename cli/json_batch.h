#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "cli/file_batch.h"

// What a command's --json makes of one file.
using FileJsonStep = std::function<nlohmann::ordered_json(const std::filesystem::path& path, const CLoadedFile& file)>;

// Whether the document lists what could not be read, as {"path", "error"}.
enum class JsonFailures { leftOut, listed };

// Runs the batch and prints one document {"models": [...], "materials":
// [...]} on stdout, each file that was read as fileJson makes it, in the
// order of the files.
BatchResult RunJsonBatch(const CFileBatch& batch, const FileJsonStep& fileJson, JsonFailures failures = JsonFailures::leftOut);
