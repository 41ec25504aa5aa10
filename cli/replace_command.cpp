#include "cli/replace_command.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "cli/command_failure.h"
#include "cli/concurrent_saves.h"
#include "cli/counted_text.h"
#include "cli/exit_status.h"
#include "cli/file_system.h"
#include "cli/model_batch.h"
#include "cli/model_file.h"
#include "cli/output.h"
#include "framework/file_path.h"
#include "model/texture_field.h"

namespace fs = std::filesystem;

namespace {

// Saving a model waits mostly for the disk to take its data. With several
// models saved at once those waits overlap and the file system commits them
// together. A 32-bit process holds fewer models at once: they share 2 GB.
constexpr unsigned kSavingThreads = sizeof(void*) >= 8 ? 16 : 4;

// "LOD l face f" of the face at index in the texture index.
std::string FaceName(const ModelLayout& layout, std::size_t index)
{
    std::size_t lod = 0;
    while (lod + 1 < layout.lods.size() && index >= layout.lods[lod].faceCount)
        index -= layout.lods[lod++].faceCount;
    return "LOD " + std::to_string(lod) + " face " + std::to_string(index);
}

std::string OverLongReason(const CModelImage& image, const TexturePathChange& change)
{
    return FaceName(image.DescribeLayout(), change.firstFace) + ": \"" + ModelText(Stream::err, change.path) +
           "\" would become " + std::to_string(change.newPath.size()) + " bytes long, more than the " +
           std::to_string(kMaxTexturePath) + " a texture path holds; the model is not written";
}

// OLD<TAB>NEW<TAB>FACES for each path that would change.
std::string ChangeLines(const std::vector<TexturePathChange>& changes)
{
    std::string lines;
    for (const TexturePathChange& change : changes) {
        lines += ModelText(Stream::out, change.path);
        lines += '\t';
        lines += ModelText(Stream::out, change.newPath);
        lines += '\t';
        lines += std::to_string(change.faceCount);
        lines += '\n';
    }
    return lines;
}

std::size_t FacesChanged(const std::vector<TexturePathChange>& changes)
{
    std::size_t faces = 0;
    for (const TexturePathChange& change : changes)
        faces += change.faceCount;
    return faces;
}

// Why OUT cannot be written, when that is plain before any model is read.
std::optional<std::string> OutputProblem(const fs::path& output)
{
    const std::optional<FileFacts> facts = FactsOf(output);
    if (facts && facts->kind == FileKind::folder)
        return "is a folder; --output names the file to write";
    const fs::path folder = output.parent_path();
    if (folder.empty())
        return std::nullopt;
    const std::optional<FileFacts> folderFacts = FactsOf(folder);
    if (!folderFacts)
        return "the folder " + FilePathText(folder) + " does not exist";
    if (folderFacts->kind != FileKind::folder)
        return FilePathText(folder) + " is not a folder";
    return std::nullopt;
}

class Replacement {
public:
    Replacement(const ReplaceOptions& options, const CModelBatch& batch) : m_options(options), m_batch(batch) {}

    // Edits and writes one model, or with --dry-run tells what would change.
    std::string operator()(const fs::path& path, CModelImage& image)
    {
        const std::vector<TexturePathChange> changes =
            image.PlanTexturePathReplacement(m_options.source, m_options.target, m_options.leadBytes);
        const auto overLong = std::find_if(changes.begin(), changes.end(), [](const TexturePathChange& change) {
            return change.newPath.size() > static_cast<std::size_t>(kMaxTexturePath);
        });
        if (overLong != changes.end())
            throw CCommandFailure(OverLongReason(image, *overLong));
        std::string text;
        if (m_options.dryRun) {
            if (!changes.empty())
                text = m_batch.BlockHeader(path) + ChangeLines(changes);
        } else if (!changes.empty() || !m_options.inPlace) {
            // The plan found no over-long path; should the run still stop, nothing half-edited is written.
            if (!changes.empty() && !image.ReplaceTexturePaths(m_options.source, m_options.target, m_options.leadBytes))
                throw CCommandFailure("texture path would exceed 31 chars; the model is not written");
            const fs::path target = m_options.inPlace ? path : FilePathFromText(m_options.output);
            m_saves.Run([&] { SaveModel(image, target); });
        }
        if (!changes.empty()) {
            ++m_nModelsChanged;
            m_nFacesChanged += FacesChanged(changes);
        }
        return text;
    }

    // "replace: 2 models changed (7 faces), 1 unchanged, 0 failed"
    std::string Summary(const BatchResult& result) const
    {
        std::string line = "replace: " + Counted(m_nModelsChanged, "model") + (m_options.dryRun ? " would change (" : " changed (") +
                           Counted(m_nFacesChanged, "face") + "), " + std::to_string(result.done - m_nModelsChanged) +
                           " unchanged, " + std::to_string(result.failed) + " failed";
        return line + (m_options.dryRun ? "; nothing was written\n" : "\n");
    }

private:
    const ReplaceOptions& m_options;
    const CModelBatch& m_batch;
    CConcurrentSaves m_saves;
    std::atomic<std::size_t> m_nModelsChanged = 0;
    std::atomic<std::size_t> m_nFacesChanged = 0;
};

}  // namespace

int RunReplace(const ReplaceOptions& options)
{
    const CModelBatch batch(options.paths);
    if (!options.inPlace && batch.Models().size() != 1) {
        Print(Stream::err, "replace: --output takes exactly one model, and PATH names " +
                               std::to_string(batch.Models().size()) + "\n");
        return kBadUsage;
    }
    if (!options.inPlace) {
        if (const std::optional<std::string> problem = OutputProblem(FilePathFromText(options.output))) {
            PrintPathMessage(FilePathFromText(options.output), *problem);
            return kSomeFailed;
        }
    }
    Replacement replacement(options, batch);
    const BatchResult result = batch.Run(std::ref(replacement), options.dryRun ? 0 : kSavingThreads);
    if (!options.quiet)
        Print(Stream::err, replacement.Summary(result));
    return result.status;
}
