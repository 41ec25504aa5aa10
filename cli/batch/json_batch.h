#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "cli/batch/file_batch.h"

// What a command's --json makes of one file.
using FileJsonStep = std::function<nlohmann::ordered_json(const std::filesystem::path& path, const CLoadedFile& file)>;

// Whether the document lists what could not be read, as {"path", "error"}.
enum class JsonFailures { leftOut, listed };

// One document {"models": [...], "materials": [...]} gathered from one or
// more batches run one after the other.
class CJsonDocument {
public:
    // Runs the batch, adding each file that was read as fileJson makes it, in the order of the files.
    BatchResult Run(const CFileBatch& batch, const FileJsonStep& fileJson, JsonFailures failures);
    // Prints the document on stdout.
    void Print() const;

private:
    nlohmann::ordered_json& ListOf(FileType type) { return type == FileType::material ? m_materials : m_models; }

    nlohmann::ordered_json m_models = nlohmann::ordered_json::array();
    nlohmann::ordered_json m_materials = nlohmann::ordered_json::array();
};

// Runs the batch and prints its document.
BatchResult RunJsonBatch(const CFileBatch& batch, const FileJsonStep& fileJson, JsonFailures failures = JsonFailures::leftOut);
