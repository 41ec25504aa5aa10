/*
 * Prints for each model its size, one line per LOD with format, face count and resolution, the
 * counts of distinct listed textures, materials and proxies, and how many bytes follow the last
 * LOD, each block headed by the model's path when there are several.
 */
#include "cli/info_command.h"

#include "cli/counted_text.h"
#include "cli/lod_format_name.h"
#include "cli/model_batch.h"
#include "cli/path_list.h"
#include "cli/resolution_text.h"

namespace {

std::string InfoLines(const CModelImage& image)
{
    const ModelLayout& layout = image.Layout();
    std::string lines = "size: " + Counted(static_cast<std::size_t>(image.Size()), "byte") + "\n";
    lines += "LODs: " + std::to_string(layout.lods.size()) + "\n";
    for (std::size_t lod = 0; lod < layout.lods.size(); ++lod) {
        lines += "  LOD " + std::to_string(lod) + ": " + LodFormatName(layout.lods[lod].format) + ", " +
                 Counted(layout.lods[lod].faceCount, "face") + ", resolution " +
                 ResolutionText(layout.lods[lod].resolution) + "\n";
    }
    lines += "distinct textures: " + std::to_string(ListedPaths(image, PathKind::texture).size()) + "\n";
    lines += "distinct materials: " + std::to_string(ListedPaths(image, PathKind::material).size()) + "\n";
    lines += "distinct proxies: " + std::to_string(ListedPaths(image, PathKind::proxy).size()) + "\n";
    // The bytes from the end of the LODs to the end of the image; e.g. a 10,000-byte file whose
    // LODs end at 9,600 shows 400.
    lines += "bytes after the last LOD: " + std::to_string(static_cast<std::uint32_t>(image.Size()) - layout.endOfLods) + "\n";
    return lines;
}

}  // namespace

int RunInfo(const std::vector<std::string>& paths)
{
    const CModelBatch batch(paths);
    return batch.Run([&](const std::filesystem::path& path, CModelImage& image) { return batch.BlockHeader(path) + InfoLines(image); })
        .status;
}
