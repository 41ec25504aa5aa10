#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "cli/model_batch.h"

// What a command's --json makes of one model.
using ModelJsonStep = std::function<nlohmann::ordered_json(const std::filesystem::path& path, const CModelImage& image)>;

// Whether the document lists what could not be read, as {"path", "error"}.
enum class JsonFailures { leftOut, listed };

// Runs the batch and prints one document {"models": [...]} on stdout, each
// model that was read as modelJson makes it, in the order of the models.
BatchResult RunJsonBatch(const CModelBatch& batch, const ModelJsonStep& modelJson,
                         JsonFailures failures = JsonFailures::leftOut);
