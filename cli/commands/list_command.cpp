/*
 * Prints, for each model or material, one of three outputs: its paths kind by kind; with faces,
 * one line per model face or per material path; or with json, one object per file. RunList builds
 * the file batch, passing it no path kinds when faces are asked. It routes each loaded file to
 * FileLines for text or to FileJson through RunJsonBatch, and in either case returns the batch's
 * status.
 */
#include "cli/commands/list_command.h"

#include "cli/batch/json_batch.h"
#include "cli/text/json_bytes.h"
#include "cli/text/lod_format_name.h"
#include "cli/text/model_text.h"
#include "cli/text/path_list.h"
#include "cli/text/resolution_text.h"
#include "framework/platform/file_path.h"

namespace {

// The listed paths of each kind asked for that the file holds, kind after kind.
std::string PathLines(const CLoadedFile& file, PathKinds kinds)
{
    // Only kinds that are both asked for and held by the file are listed, and each path is passed
    // through ModelText for standard output.
    const ByPathKind<std::vector<std::string_view>> listed = ListedPaths(file.Document(), kinds & file.Kinds());
    std::string lines;
    for (const PathKind kind : kAllPathKinds) {
        for (const std::string_view path : listed[kind])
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

// CLASS<TAB>ENTRY<TAB>PATH for every path of a material in the order its strings lie in the file.
std::string EntryLines(const CConfigFile& material)
{
    std::string lines;
    material.Document().ForEachSlot(PathKinds::All(), [&](std::size_t index, const PathSlot&, const SlotText& text) {
        // The slot index that ForEachSlot gives picks the class path and the entry that hold this
        // string.
        const ConfigPlace& place = material.PlaceOf(index);
        lines += ModelText(Stream::out, place.classPath);
        lines += '\t';
        lines += ModelText(Stream::out, place.entry);
        lines += '\t';
        lines += ModelText(Stream::out, text.path);
        lines += '\n';
    });
    return lines;
}

// A model's LODs, or a material's form and shape.
nlohmann::ordered_json Description(const CLoadedFile& file)
{
    if (const CConfigFile* material = file.Config()) {
        return {{"form", material->Layout().form == ConfigForm::rapified ? "rapified" : "text"},
                {"classes", material->Layout().classes},
                {"entries", material->Layout().entries}};
    }
    // This is reached only for files without a config, whose Model is then dereferenced.
    nlohmann::ordered_json lods = nlohmann::ordered_json::array();
    for (const LodSummary& lod : file.Model()->Layout().lods) {
        lods.push_back({{"format", LodFormatName(lod.format)},
                        {"faces", lod.faceCount},
                        {"resolution", std::stod(ResolutionNumber(lod.resolution))}});
    }
    return {{"lods", lods}};
}

nlohmann::ordered_json FileJson(const std::filesystem::path& path, const CLoadedFile& file, PathKinds kinds)
{
    // The path and size come first, because ordered_json keeps insertion order and update appends
    // the description's keys after them.
    nlohmann::ordered_json json = {{"path", JsonBytes(FilePathText(path))}, {"size", file.Document().Size()}};
    json.update(Description(file));
    const PathKinds held = kinds & file.Kinds();
    const ByPathKind<std::vector<std::string_view>> listed = ListedPaths(file.Document(), held);
    for (const PathKind kind : kAllPathKinds) {
        // A kind that is asked for but not held gets no key at all, while a held kind with no
        // paths gets an empty array.
        if (!held.Has(kind))
            continue;
        nlohmann::ordered_json paths = nlohmann::ordered_json::array();
        for (const std::string_view text : listed[kind])
            paths.push_back(JsonBytes(text));
        // The keys are the kinds' plural names, in kAllPathKinds order.
        json[PathKindPluralName(kind)] = std::move(paths);
    }
    return json;
}

std::string FileLines(const CLoadedFile& file, const ListOptions& options)
{
    if (!options.faces)
        return PathLines(file, options.kinds);
    // With faces, models give face lines and anything else gives entry lines; the asked kinds play
    // no part here.
    return file.Model() ? FaceLines(*file.Model()) : EntryLines(*file.Config());
}

}  // namespace

int RunList(const ListOptions& options)
{
    const CFileBatch batch(options.paths, kModelsAndMaterials, options.faces ? PathKinds() : options.kinds);
    if (options.json)
        return RunJsonBatch(batch, [&options](const std::filesystem::path& path, const CLoadedFile& file) {
                   return FileJson(path, file, options.kinds);
               })
            .status;
    return batch
        .Run([&](const std::filesystem::path& path, CLoadedFile& file) { return batch.BlockHeader(path) + FileLines(file, options); })
        .status;
}
