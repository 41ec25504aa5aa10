/*
 * Builds the text block that the info command prints for each model or material. Each block gives
 * the size, then a model's LODs or a material's form and counts, then one count line per path kind
 * the file holds, and, for a model, the bytes past its last LOD. RunInfo hands InfoLines to a file
 * batch, which puts each block after its header and gives the exit status.
 */
#include "cli/commands/info_command.h"

#include "cli/batch/file_batch.h"
#include "cli/text/counted_text.h"
#include "cli/text/lod_format_name.h"
#include "cli/text/path_list.h"
#include "cli/text/resolution_text.h"

namespace {

// "distinct textures: 2" for each kind of path the file holds.
std::string DistinctPathLines(const CLoadedFile& file)
{
    const ByPathKind<std::vector<std::string_view>> listed = ListedPaths(file.Document(), file.Kinds());
    std::string lines;
    // kAllPathKinds fixes the order of the lines, and kinds that the file does not hold get no
    // line.
    for (const PathKind kind : kAllPathKinds) {
        if (file.Kinds().Has(kind))
            lines += "distinct " + std::string(PathKindPluralName(kind)) + ": " + std::to_string(listed[kind].size()) +
                     "\n";
    }
    return lines;
}

std::string ModelLines(const CModelImage& image)
{
    const ModelLayout& layout = image.Layout();
    std::string lines = "LODs: " + std::to_string(layout.lods.size()) + "\n";
    for (std::size_t lod = 0; lod < layout.lods.size(); ++lod) {
        lines += "  LOD " + std::to_string(lod) + ": " + LodFormatName(layout.lods[lod].format) + ", " +
                 Counted(layout.lods[lod].faceCount, "face") + ", resolution " +
                 ResolutionText(layout.lods[lod].resolution) + "\n";
    }
    return lines;
}

std::string MaterialLines(const CConfigFile& material)
{
    const ConfigLayout& layout = material.Layout();
    return std::string("form: ") + (layout.form == ConfigForm::rapified ? "rapified" : "text") + "\n" +
           "classes: " + std::to_string(layout.classes) + "\n" + "entries: " + std::to_string(layout.entries) + "\n";
}

std::string InfoLines(const CLoadedFile& file)
{
    std::string lines = "size: " + Counted(static_cast<std::size_t>(file.Document().Size()), "byte") + "\n";
    // A file with no model image is taken to be a material, so its Config is dereferenced.
    lines += file.Model() ? ModelLines(*file.Model()) : MaterialLines(*file.Config());
    lines += DistinctPathLines(file);
    if (const CModelImage* image = file.Model())
        lines += "bytes after the last LOD: " + std::to_string(static_cast<std::uint32_t>(image->Size()) - image->Layout().endOfLods) + "\n";
    return lines;
}

}  // namespace

int RunInfo(const std::vector<std::string>& paths)
{
    const CFileBatch batch(paths, kModelsAndMaterials, kModelPathKinds);
    return batch.Run([&](const std::filesystem::path& path, CLoadedFile& file) { return batch.BlockHeader(path) + InfoLines(file); })
        .status;
}
