#include "cli/replace_command.h"

#include <atomic>
#include <optional>

#include "cli/command_failure.h"
#include "cli/concurrent_saves.h"
#include "cli/counted_text.h"
#include "cli/exit_status.h"
#include "cli/file_system.h"
#include "cli/file_batch.h"
#include "cli/output.h"
#include "cli/refusal_text.h"
#include "framework/file_path.h"
#include "model/path_replacement.h"

namespace fs = std::filesystem;

namespace {

// Saving a model waits mostly for the disk to take its data. With several
// models saved at once those waits overlap and the file system commits them
// together. A 32-bit process holds fewer models at once: they share 2 GB.
constexpr unsigned kSavingThreads = sizeof(void*) >= 8 ? 16 : 4;

constexpr const char* kReadOnly = "is read-only for you";

// KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each path that would change.
std::string ChangeLines(const std::vector<PathChange>& changes)
{
    std::string lines;
    for (const PathChange& change : changes) {
        lines += PathKindName(change.kind);
        lines += '\t';
        lines += ModelText(Stream::out, change.path);
        lines += '\t';
        lines += ModelText(Stream::out, change.newPath);
        lines += '\t';
        lines += std::to_string(change.count);
        lines += '\n';
    }
    return lines;
}

// Why OUT cannot be written, when that is plain before any file is read.
std::optional<std::string> OutputProblem(const fs::path& output)
{
    const std::optional<FileFacts> facts = FactsOf(output);
    if (facts && facts->kind == FileKind::folder)
        return "is a folder; --output names the file to write";
    if (facts && !MayWrite(output))
        return kReadOnly;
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
    Replacement(const ReplaceOptions& options, const CFileBatch& batch) : m_options(options), m_batch(batch) {}

    // Edits and writes one file, or with --dry-run tells what would change.
    std::string operator()(const fs::path& path, CLoadedFile& file)
    {
        const CPathReplacement plan(file.Document(), m_options.kinds, m_options.source, m_options.target,
                                    m_options.leadBytes);
        if (plan.FirstRefusal())
            throw CCommandFailure(RefusalText(file, *plan.FirstRefusal()));
        const bool changes = !plan.Changes().empty();
        if (changes && m_options.inPlace && !MayWrite(path))
            throw CCommandFailure(kReadOnly);
        std::string text;
        if (m_options.dryRun) {
            if (changes)
                text = m_batch.BlockHeader(path) + ChangeLines(plan.Changes());
        } else if (changes || !m_options.inPlace) {
            file.ReplaceAllOrNothing(plan);
            const fs::path target = m_options.inPlace ? path : FilePathFromText(m_options.output);
            m_saves.Run([&] { file.Save(target); });
        }
        Count(file.Type(), plan);
        return text;
    }

    // "replace: 2 models changed (7 faces), 1 unchanged, 0 failed": the
    // proxy selections are counted beside the faces, the materials beside
    // the models, and the files skipped at the end, when there are any.
    std::string Summary(const BatchResult& result) const
    {
        const std::string selections = m_nSelectionsChanged ? ", " + Counted(m_nSelectionsChanged, "selection") : "";
        const std::string changed = m_options.dryRun ? " would change (" : " changed (";
        const std::string materials =
            m_nMaterials ? ", " + Counted(m_nMaterialsChanged, "material") + changed + Counted(m_nEntriesChanged, "entry") + ")" : "";
        const std::string skipped = result.skipped ? ", " + std::to_string(result.skipped) + " skipped" : "";
        const std::size_t unchanged = result.done - m_nModelsChanged - m_nMaterialsChanged;
        const std::string line = "replace: " + Counted(m_nModelsChanged, "model") + changed + Counted(m_nFacesChanged, "face") +
                                 selections + ")" + materials + ", " + std::to_string(unchanged) + " unchanged, " +
                                 std::to_string(result.failed) + " failed" + skipped;
        return line + (m_options.dryRun ? "; nothing was written\n" : "\n");
    }

private:
    void Count(FileType type, const CPathReplacement& plan)
    {
        const bool changes = !plan.Changes().empty();
        if (type == FileType::material) {
            ++m_nMaterials;
            m_nMaterialsChanged += changes;
            m_nEntriesChanged += plan.PlacesChanged();
        } else {
            m_nModelsChanged += changes;
            m_nFacesChanged += plan.PlacesChanged();
            m_nSelectionsChanged += plan.SelectionsChanged();
        }
    }

    const ReplaceOptions& m_options;
    const CFileBatch& m_batch;
    CConcurrentSaves m_saves;
    std::atomic<std::size_t> m_nModelsChanged = 0;
    std::atomic<std::size_t> m_nFacesChanged = 0;
    std::atomic<std::size_t> m_nSelectionsChanged = 0;
    std::atomic<std::size_t> m_nMaterials = 0;
    std::atomic<std::size_t> m_nMaterialsChanged = 0;
    std::atomic<std::size_t> m_nEntriesChanged = 0;
};

}  // namespace

int RunReplace(const ReplaceOptions& options)
{
    const CFileBatch batch(options.paths);
    if (!options.inPlace && batch.Files().size() != 1) {
        Print(Stream::err, "replace: --output takes exactly one file, and PATH names " +
                               std::to_string(batch.Files().size()) + "\n");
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
