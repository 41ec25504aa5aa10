/*
 * Carries out the replace command: RunReplace checks --output before the batch is run, then runs
 * one Replacement over the batch's models. For each model a CPathReplacement plan is built; a path
 * that would outgrow its field refuses the whole model, a dry run only prints the changes, and
 * otherwise the paths are replaced and the save is handed to CConcurrentSaves. The counters are
 * atomic, so calls made at once may add to them, and Summary reads them after the batch.
 */
#include "cli/replace_command.h"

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
#include "model/path_replacement.h"

namespace fs = std::filesystem;

namespace {

// Saving a model waits mostly for the disk to take its data. With several
// models saved at once those waits overlap and the file system commits them
// together. A 32-bit process holds fewer models at once: they share 2 GB.
constexpr unsigned kSavingThreads = sizeof(void*) >= 8 ? 16 : 4;

// Where the path would not fit, what it would become, and the limit.
std::string OverLongReason(const PathChange& change)
{
    // Only a change whose overLong is set may be passed, as FirstOverLong gives it.
    const OverLongPlace& place = *change.overLong;
    const std::string lod = "LOD " + std::to_string(place.lod);
    const std::string length = std::to_string(place.length) + " bytes long, more than the ";
    const std::string notWritten = "; the model is not written";
    // A selection name and a texture path have different limits, so each storage names its own
    // place and limit.
    if (place.storage == PathStorage::nameField) {
        return lod + " selection \"" + ModelText(Stream::err, place.name) + "\": its name would become " + length +
               "63 a selection name holds" + notWritten;
    }
    return lod + " face " + std::to_string(place.face) + ": \"" + ModelText(Stream::err, change.path) + "\" would become " +
           length + "31 a texture path holds" + notWritten;
}

// KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each path that would change.
std::string ChangeLines(const std::vector<PathChange>& changes)
{
    std::string lines;
    for (const PathChange& change : changes) {
        lines += PathKindName(change.kind);
        lines += '\t';
        // ModelText is asked for Stream::out, the stream these lines go to, since its conversion
        // depends on the stream.
        lines += ModelText(Stream::out, change.path);
        lines += '\t';
        lines += ModelText(Stream::out, change.newPath);
        lines += '\t';
        lines += std::to_string(change.count);
        lines += '\n';
    }
    return lines;
}

// Why OUT cannot be written, when that is plain before any model is read.
std::optional<std::string> OutputProblem(const fs::path& output)
{
    const std::optional<FileFacts> facts = FactsOf(output);
    if (facts && facts->kind == FileKind::folder)
        return "is a folder; --output names the file to write";
    // An existing path of any other kind gets the reason NotAFileReason gives for that kind.
    if (facts)
        return NotAFileReason(facts->kind);
    const fs::path folder = output.parent_path();
    // A bare file name goes in the current folder, which needs no check.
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
        const CPathReplacement plan(image, m_options.kinds, m_options.source, m_options.target, m_options.leadBytes);
        // Throwing before anything is replaced leaves the image and the file as they were: all or
        // nothing per model.
        if (const PathChange* overLong = plan.FirstOverLong())
            throw CCommandFailure(OverLongReason(*overLong));
        const bool changes = !plan.Changes().empty();
        std::string text;
        if (m_options.dryRun) {
            // Models with no change print nothing, not even a header.
            if (changes)
                text = m_batch.BlockHeader(path) + ChangeLines(plan.Changes());
        } else if (changes || !m_options.inPlace) {
            image.ReplacePaths(plan);
            const fs::path target = m_options.inPlace ? path : FilePathFromText(m_options.output);
            m_saves.Run([&] { SaveModel(image, target); });
        }
        // Counted in a dry run too, where the summary says "would change".
        if (changes) {
            ++m_nModelsChanged;
            m_nFacesChanged += plan.FacesChanged();
            m_nSelectionsChanged += plan.SelectionsChanged();
        }
        return text;
    }

    // "replace: 2 models changed (7 faces), 1 unchanged, 0 failed", the
    // proxy selections counted beside the faces when there are any.
    std::string Summary(const BatchResult& result) const
    {
        const std::string selections = m_nSelectionsChanged ? ", " + Counted(m_nSelectionsChanged, "selection") : "";
        // Unchanged models are those done less those changed: 3 done and 2 changed give 1
        // unchanged.
        std::string line = "replace: " + Counted(m_nModelsChanged, "model") + (m_options.dryRun ? " would change (" : " changed (") +
                           Counted(m_nFacesChanged, "face") + selections + "), " +
                           std::to_string(result.done - m_nModelsChanged) + " unchanged, " + std::to_string(result.failed) +
                           " failed";
        return line + (m_options.dryRun ? "; nothing was written\n" : "\n");
    }

private:
    const ReplaceOptions& m_options;
    const CModelBatch& m_batch;
    CConcurrentSaves m_saves;
    std::atomic<std::size_t> m_nModelsChanged = 0;
    std::atomic<std::size_t> m_nFacesChanged = 0;
    std::atomic<std::size_t> m_nSelectionsChanged = 0;
};

}  // namespace

int RunReplace(const ReplaceOptions& options)
{
    const CModelBatch batch(options.paths);
    // --output names one file, so more or fewer models is a usage error before anything is
    // written.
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
    // std::ref makes the batch call this object, whose counters Summary reads afterwards; a dry
    // run saves nothing, so it asks for no saving threads.
    const BatchResult result = batch.Run(std::ref(replacement), options.dryRun ? 0 : kSavingThreads);
    if (!options.quiet)
        Print(Stream::err, replacement.Summary(result));
    return result.status;
}
