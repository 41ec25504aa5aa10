#include "cli/json_batch.h"

#include "cli/json_bytes.h"
#include "cli/output.h"
#include "framework/file_path.h"

BatchResult RunJsonBatch(const CModelBatch& batch, const ModelJsonStep& modelJson, JsonFailures failures)
{
    nlohmann::ordered_json models = nlohmann::ordered_json::array();
    const auto failed = [&](const std::filesystem::path& path, const std::string& message) {
        models.push_back({{"path", JsonBytes(FilePathText(path))}, {"error", JsonBytes(message)}});
    };
    const BatchResult result = batch.Run(
        [&](const std::filesystem::path& path, CModelImage& image) {
            models.push_back(modelJson(path, image));
            return std::string();
        },
        0, failures == JsonFailures::listed ? CModelBatch::FailureNote(failed) : CModelBatch::FailureNote());
    Print(Stream::out,
          nlohmann::ordered_json{{"models", models}}.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
    return result;
}
