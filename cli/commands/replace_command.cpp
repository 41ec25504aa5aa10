#include "cli/commands/replace_command.h"

#include <map>
#include <mutex>
#include <optional>

#include "cli/batch/command_failure.h"
#include "cli/batch/concurrent_saves.h"
#include "cli/batch/file_batch.h"
#include "cli/batch/grouped_saves.h"
#include "cli/batch/loaded_file.h"
#include "cli/commands/refusal_text.h"
#include "cli/exit_status.h"
#include "cli/text/counted_text.h"
#include "cli/text/model_text.h"
#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"
#include "framework/platform/output.h"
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
    if (const std::optional<std::string> reason = facts ? NotAFileReason(facts->kind) : std::nullopt)
        return reason;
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

// A group of saves is made durable at once when it holds this many files or
// bytes: few enough that its temporary files take little room beside the
// models they replace.
constexpr std::size_t kGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = std::uint64_t{256} << 20;

// What one file's replacement changed, counted in the summary.
struct FileChange {
    FileType type;
    std::size_t places;
    std::size_t selections;
};

class Replacement {
public:
    Replacement(const ReplaceOptions& options, const CFileBatch& batch)
        : m_options(options), m_batch(batch),
          m_grouped(kGroupFiles, kGroupBytes, [this](const fs::path& target, const std::string& message) { FailedLater(target, message); }),
          m_saves([this] { m_grouped.Flush(); })
    {
    }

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
            const auto size = static_cast<std::uint64_t>(file.Document().Size());
            m_saves.Run([&] { m_grouped.Save(target, size, [&file](CFile& out) { file.Write(out); }); });
        }
        Count(changes ? std::optional(path) : std::nullopt, {file.Type(), plan.PlacesChanged(), plan.SelectionsChanged()});
        return text;
    }

    // Makes the saves of the last group durable; false when any failed then.
    bool Finish()
    {
        m_grouped.Flush();
        return m_nFailedLater == 0;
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
        const std::size_t unchanged = result.done - m_nFailedLater - m_nModelsChanged - m_nMaterialsChanged;
        const std::string line = "replace: " + Counted(m_nModelsChanged, "model") + changed + Counted(m_nFacesChanged, "face") +
                                 selections + ")" + materials + ", " + std::to_string(unchanged) + " unchanged, " +
                                 std::to_string(result.failed + m_nFailedLater) + " failed" + skipped;
        return line + (m_options.dryRun ? "; nothing was written\n" : "\n");
    }

private:
    // Counts a file's change, or with -1 takes it back; a changed file is kept by its path.
    void Count(const std::optional<fs::path>& changed, const FileChange& change, int sign = 1)
    {
        const std::lock_guard lock(m_mutex);
        if (changed && sign > 0)
            m_changes.emplace(FilePathText(*changed), change);
        const std::size_t files = changed ? 1 : 0;
        const auto add = [sign](std::size_t& total, std::size_t count) { total = sign > 0 ? total + count : total - count; };
        if (change.type == FileType::material) {
            m_nMaterials += sign > 0 ? 1 : 0;
            add(m_nMaterialsChanged, files);
            add(m_nEntriesChanged, change.places);
        } else {
            add(m_nModelsChanged, files);
            add(m_nFacesChanged, change.places);
            add(m_nSelectionsChanged, change.selections);
        }
    }

    // A file whose save failed once its group was made durable is a failure, not a change.
    void FailedLater(const fs::path& target, const std::string& message)
    {
        Print(Stream::err, message + "\n");
        const std::string name = FilePathText(target);
        std::optional<FileChange> change;
        {
            const std::lock_guard lock(m_mutex);
            ++m_nFailedLater;
            if (const auto counted = m_changes.find(name); counted != m_changes.end())
                change = counted->second;
        }
        if (change)
            Count(target, *change, -1);
    }

    const ReplaceOptions& m_options;
    const CFileBatch& m_batch;
    CGroupedSaves m_grouped;
    CConcurrentSaves m_saves;
    std::mutex m_mutex;
    std::map<std::string, FileChange> m_changes;  // by path, of the files changed
    std::size_t m_nModelsChanged = 0;
    std::size_t m_nFacesChanged = 0;
    std::size_t m_nSelectionsChanged = 0;
    std::size_t m_nMaterials = 0;
    std::size_t m_nMaterialsChanged = 0;
    std::size_t m_nEntriesChanged = 0;
    std::size_t m_nFailedLater = 0;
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
    const bool savedEvery = replacement.Finish();
    if (!options.quiet)
        Print(Stream::err, replacement.Summary(result));
    return savedEvery || result.status == kInterrupted ? result.status : kSomeFailed;
}
