/*
 * Gathers each file's JSON into a models array and a materials array while a batch runs, then
 * prints both as one document; RunJsonBatch does both steps for a single batch. Failures, when
 * listed, go to the array their file name implies, and any type but material lands in models.
 */
#include "cli/batch/json_batch.h"

#include "cli/text/json_bytes.h"
#include "framework/platform/file_path.h"
#include "framework/platform/output.h"

BatchResult CJsonDocument::Run(const CFileBatch& batch, const FileJsonStep& fileJson, JsonFailures failures)
{
    const auto failed = [&](const std::filesystem::path& path, const std::string& message) {
        ListOf(FileTypeNamed(path).value_or(FileType::model))
            .push_back({{"path", JsonBytes(FilePathText(path))}, {"error", JsonBytes(message)}});
    };
    return batch.Run(
        [&](const std::filesystem::path& path, CLoadedFile& file) {
            ListOf(file.Type()).push_back(fileJson(path, file));
            // The file's output lies in the document, so no text is handed back to the batch for
            // it.
            return std::string();
        },
        0, failures == JsonFailures::listed ? CFileBatch::FailureNote(failed) : CFileBatch::FailureNote());
}

void CJsonDocument::Print() const
{
    // The replace handler turns invalid UTF-8 into U+FFFD instead of throwing while dumping.
    const nlohmann::ordered_json document = {{"models", m_models}, {"materials", m_materials}};
    ::Print(Stream::out, document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
}

BatchResult RunJsonBatch(const CFileBatch& batch, const FileJsonStep& fileJson, JsonFailures failures)
{
    CJsonDocument document;
    const BatchResult result = document.Run(batch, fileJson, failures);
    document.Print();
    return result;
}
