#include "cli/json_batch.h"

#include "cli/output.h"

BatchResult RunJsonBatch(const CModelBatch& batch, const ModelJsonStep& modelJson)
{
    nlohmann::ordered_json models = nlohmann::ordered_json::array();
    const BatchResult result = batch.Run([&](const std::filesystem::path& path, CModelImage& image) {
        models.push_back(modelJson(path, image));
        return std::string();
    });
    Print(Stream::out,
          nlohmann::ordered_json{{"models", models}}.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
    return result;
}
