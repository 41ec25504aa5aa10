/*
 * Lists, for each model, either its paths of the kinds asked for or one line per face; with
 * --json, one object per model with its size, LODs and path lists. Text goes through
 * CModelBatch::Run with a header per model when there are several, JSON through RunJsonBatch.
 */
#include "cli/list_command.h"

#include <array>

#include "cli/json_batch.h"
#include "cli/json_bytes.h"
#include "cli/lod_format_name.h"
#include "cli/model_batch.h"
#include "cli/output.h"
#include "cli/path_list.h"
#include "cli/resolution_text.h"
#include "framework/file_path.h"

namespace {

// The listed paths of each kind asked for, kind after kind.
std::string PathLines(const CModelImage& image, PathKinds kinds)
{
    std::string lines;
    // Kinds are visited in kAllPathKinds order, so the output order does not follow the order in
    // which the options named them.
    for (const PathKind kind : kAllPathKinds) {
        if (!kinds.Has(kind))
            continue;
        for (const std::string_view path : ListedPaths(image, kind))
            (lines += ModelText(Stream::out, path)) += '\n';
    }
    return lines;
}

// LOD<TAB>FACE<TAB>TEXTURE<TAB>MATERIAL for every face in file order, FACE counted within its LOD.
std::string FaceLines(const CModelImage& image)
{
    std::string lines;
    image.ForEachFace([&lines](std::size_t lod, std::size_t face, std::string_view texture, std::string_view material) {
        lines += std::to_string(lod);
        lines += '\t';
        lines += std::to_string(face);
        lines += '\t';
        lines += ModelText(Stream::out, texture);
        lines += '\t';
        lines += ModelText(Stream::out, material);
        lines += '\n';
    });
    return lines;
}

// The JSON members that hold the listed paths of each kind.
constexpr std::array<const char*, kAllPathKinds.size()> kJsonMembers = {"textures", "materials", "proxies", "surfaces"};

nlohmann::ordered_json ModelJson(const std::filesystem::path& path, const CModelImage& image, PathKinds kinds)
{
    nlohmann::ordered_json lods = nlohmann::ordered_json::array();
    for (const LodSummary& lod : image.Layout().lods) {
        // The resolution is turned into text and read back as a number, so the JSON shows the
        // value the text listing rounds it to.
        lods.push_back({{"format", LodFormatName(lod.format)},
                        {"faces", lod.faceCount},
                        {"resolution", std::stod(ResolutionNumber(lod.resolution))}});
    }
    nlohmann::ordered_json model = {{"path", JsonBytes(FilePathText(path))}, {"size", image.Size()}, {"lods", lods}};
    for (const PathKind kind : kAllPathKinds) {
        // Kinds outside kModelPathKinds get no member even when asked for.
        if (!kinds.Has(kind) || !kModelPathKinds.Has(kind))
            continue;
        nlohmann::ordered_json paths = nlohmann::ordered_json::array();
        for (const std::string_view listed : ListedPaths(image, kind))
            paths.push_back(JsonBytes(listed));
        // kJsonMembers is indexed by the kind's number, so its order must follow kAllPathKinds.
        model[kJsonMembers[static_cast<std::size_t>(kind)]] = std::move(paths);
    }
    return model;
}

}  // namespace

int RunList(const ListOptions& options)
{
    const CModelBatch batch(options.paths);
    if (options.json)
        return RunJsonBatch(batch, [&options](const std::filesystem::path& path, const CModelImage& image) {
                   return ModelJson(path, image, options.kinds);
               })
            .status;
    return batch
        .Run([&](const std::filesystem::path& path, CModelImage& image) {
            // Each model's block is built whole and returned, so the batch prints it in model
            // order.
            return batch.BlockHeader(path) + (options.faces ? FaceLines(image) : PathLines(image, options.kinds));
        })
        .status;
}
