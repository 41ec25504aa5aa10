/*
 * Collects each file's JSON into a models list or a materials list by its type, then prints both
 * as one indented document once the whole batch has run.
 */
#include "cli/json_batch.h"

#include "cli/json_bytes.h"
#include "cli/output.h"
#include "framework/file_path.h"

BatchResult RunJsonBatch(const CFileBatch& batch, const FileJsonStep& fileJson, JsonFailures failures)
{
    nlohmann::ordered_json models = nlohmann::ordered_json::array();
    nlohmann::ordered_json materials = nlohmann::ordered_json::array();
    const auto listOf = [&](FileType type) -> nlohmann::ordered_json& { return type == FileType::material ? materials : models; };
    const auto failed = [&](const std::filesystem::path& path, const std::string& message) {
        // A failed file's type comes from its name, and a name that gives none goes into models.
        listOf(FileTypeNamed(path).value_or(FileType::model)).push_back({{"path", JsonBytes(FilePathText(path))}, {"error", JsonBytes(message)}});
    };
    const BatchResult result = batch.Run(
        [&](const std::filesystem::path& path, CLoadedFile& file) {
            listOf(file.Type()).push_back(fileJson(path, file));
            return std::string();
        },
        0, failures == JsonFailures::listed ? CFileBatch::FailureNote(failed) : CFileBatch::FailureNote());
    const nlohmann::ordered_json document = {{"models", models}, {"materials", materials}};
    // Bytes that are not valid UTF-8 are replaced, so dump does not throw on them.
    Print(Stream::out, document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
    return result;
}
