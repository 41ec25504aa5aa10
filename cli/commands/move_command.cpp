#include "cli/commands/move_command.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "cli/batch/command_failure.h"
#include "cli/batch/file_batch.h"
#include "cli/batch/folder_listing.h"
#include "cli/commands/folder_move.h"
#include "cli/commands/refusal_text.h"
#include "cli/exit_status.h"
#include "cli/text/counted_text.h"
#include "cli/text/folded_name.h"
#include "cli/text/model_text.h"
#include "framework/platform/atomic_file.h"
#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"
#include "framework/platform/output.h"
#include "framework/platform/stop_request.h"
#include "model/ascii_case.h"
#include "model/path_replacement.h"

namespace fs = std::filesystem;

namespace {

// Every type of file that names paths, and binarized models as their bytes,
// to tell whether they still hold the old folder.
constexpr FileTypes kMovedTypes = {FileType::model, FileType::material, FileType::config, FileType::prefix,
                                   FileType::binarizedModel};

// As replace, the files are written several at once.
constexpr unsigned kWritingThreads = sizeof(void*) >= 8 ? 16 : 4;

constexpr const char* kNothingChanged = "move: nothing was changed\n";

// Names compare as check compares them: read in the files' code page, letter case aside.
SameName SameNameAsCheckCompares(const std::optional<CCodePage>& codePage)
{
    return [codePage](std::string_view a, std::string_view b) {
        if (!codePage)
            return FoldedName(a) == FoldedName(b);
        return FoldedName(codePage->ToUtf8(a)) == FoldedName(codePage->ToUtf8(b));
    };
}

// Where text holds needle, letter case of A-Z aside, from start on; npos when nowhere.
std::size_t FindIgnoringCase(std::string_view text, std::string_view needle, std::size_t start = 0)
{
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), needle.begin(), needle.end(),
                                   [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

// The lines of a text config where from's text stands outside every string
// and comment: a path that a macro builds, which no edit of a string follows.
std::vector<std::size_t> MacroLines(const CConfigFile& config, std::string_view from)
{
    const CPathDocument& document = config.Document();
    std::vector<std::pair<std::size_t, std::size_t>> excluded(config.Layout().comments.begin(), config.Layout().comments.end());
    document.ForEachSlot(PathKinds::All(), [&](std::size_t, const PathSlot& slot, const SlotText& text) {
        excluded.emplace_back(slot.offset, slot.offset + SlotSpan(slot, text));
    });
    const std::string_view text(document.Data(), static_cast<std::size_t>(document.Size()));
    std::vector<std::size_t> lines;
    for (std::size_t at = FindIgnoringCase(text, from); at != std::string_view::npos; at = FindIgnoringCase(text, from, at + 1)) {
        const bool inside = std::any_of(excluded.begin(), excluded.end(),
                                        [at](const auto& span) { return at >= span.first && at < span.second; });
        const auto line = static_cast<std::size_t>(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        if (!inside && (lines.empty() || lines.back() != line))
            lines.push_back(line);
    }
    return lines;
}

// FILE<TAB>KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each path that would move.
std::string ChangeLines(const fs::path& path, const std::vector<PathChange>& changes)
{
    std::string lines;
    for (const PathChange& change : changes) {
        lines += FilePathText(path) + '\t' + std::string(PathKindName(change.kind)) + '\t' + ModelText(Stream::out, change.path) +
                 '\t' + ModelText(Stream::out, change.newPath) + '\t' + std::to_string(change.count) + '\n';
    }
    return lines;
}

// The first of the folders that has a folder named as from's folders below it.
std::optional<fs::path> FolderAbove(const std::vector<fs::path>& folders, const std::string& from)
{
    CFolderListing listing;
    for (const fs::path& top : folders) {
        std::vector<fs::path> reached = {top};
        for (std::size_t start = 0; start <= from.size() && !reached.empty();) {
            const std::size_t end = std::min(from.find('\\', start), from.size());
            std::vector<fs::path> next;
            for (const fs::path& folder : reached) {
                for (const FolderEntry* entry : listing.Named(folder, from.substr(start, end - start))) {
                    if (entry->kind == FileKind::folder)
                        next.push_back(entry->path);
                }
            }
            reached = std::move(next);
            start = end + 1;
        }
        if (!reached.empty())
            return top;
    }
    return std::nullopt;
}

class CMove {
public:
    explicit CMove(const MoveOptions& options)
        : m_options(options), m_rule(options.from, options.to, SameNameAsCheckCompares(options.codePage))
    {
    }

    // Plans the move of one file and, unless it is a dry run, writes its new
    // content beside it, to be renamed into place once every file is ready.
    std::string operator()(const fs::path& path, CLoadedFile& file)
    {
        if (file.Type() == FileType::binarizedModel)
            return Binarized(path, file);
        const CPathReplacement plan(file.Document(), m_options.kinds, m_rule);
        if (plan.FirstRefusal())
            throw CCommandFailure(RefusalText(file, *plan.FirstRefusal()));
        if (file.Type() == FileType::config && file.Config()->Layout().form == ConfigForm::text)
            NoteMacroLines(path, *file.Config());
        if (plan.Changes().empty())
            return {};
        if (!MayWrite(path))
            throw CCommandFailure("is read-only for you");
        Count(file.Type(), plan.ChangedCount());
        if (m_options.dryRun)
            return ChangeLines(path, plan.Changes());
        file.ReplaceAllOrNothing(plan);
        auto saved = std::make_unique<CAtomicFile>(path);
        file.Write(saved->GetFile());
        saved->Finish(CAtomicFile::Flush::withOthers);
        const std::lock_guard lock(m_mutex);
        m_pending.emplace(FilePathText(path), std::move(saved));
        return {};
    }

    // Renames every file into place once the batch found no failure, or
    // leaves every file as it was; returns the exit status.
    int Finish(const BatchResult& result, const std::vector<fs::path>& folders)
    {
        Print(Stream::err, m_notes);
        if (result.status == kInterrupted || result.failed > 0) {
            m_pending.clear();
            Print(Stream::err, kNothingChanged);
            return result.status == kInterrupted ? kInterrupted : kSomeFailed;
        }
        if (!m_options.dryRun) {
            if (const int status = Rename(); status != kAllDone)
                return status;
        }
        Print(Stream::err, Summary());
        if (const std::optional<fs::path> above = FolderAbove(folders, m_options.fromName)) {
            Print(Stream::err, "move: " + m_options.fromName + " is a folder below " + FilePathText(*above) +
                                   "; the files stay where they are, so move that folder to " + m_options.toName + " yourself\n");
        }
        return kAllDone;
    }

private:
    // A binarized model cannot be changed: one that holds the old folder
    // stops the move, or with --leave-binarized is named as left behind.
    std::string Binarized(const fs::path& path, const CLoadedFile& file)
    {
        const std::string_view bytes(file.Document().Data(), static_cast<std::size_t>(file.Document().Size()));
        if (FindIgnoringCase(bytes, m_options.from) == std::string_view::npos)
            return {};
        if (!m_options.leaveBinarized) {
            throw CCommandFailure("is a binarized model that holds " + ModelText(Stream::err, m_options.from) +
                                  ", which cannot be changed in it; binarize it again from its source after the move, or "
                                  "move with --leave-binarized");
        }
        ++m_nBinarizedLeft;
        Note(FilePathText(path) + ": is a binarized model that still holds " + ModelText(Stream::err, m_options.from) +
             "; binarize it again from its source\n");
        return {};
    }

    void NoteMacroLines(const fs::path& path, const CConfigFile& config)
    {
        for (const std::size_t line : MacroLines(config, m_options.from)) {
            ++m_nMacroLines;
            Note(FilePathText(path) + ":" + std::to_string(line) + ": the path is built by a macro; change it by hand\n");
        }
    }

    void Note(const std::string& line)
    {
        const std::lock_guard lock(m_mutex);
        m_notes += line;
    }

    void Count(FileType type, std::size_t references)
    {
        const std::lock_guard lock(m_mutex);
        ++m_changedFiles[type];
        m_nReferences += references;
    }

    // Makes every new file durable, then renames them one after the other,
    // and makes the renames durable. Asked to stop, it finishes the rename
    // under way and names the files that still hold the old paths.
    int Rename()
    {
        std::vector<fs::path> targets;
        for (const auto& [name, saved] : m_pending)
            targets.push_back(FilePathFromText(name));
        std::size_t renamed = 0;
        try {
            SyncFileSystemsOf(targets);
            for (auto& [name, saved] : m_pending) {
                if (StopRequested())
                    break;
                saved->Replace();
                ++renamed;
            }
            SyncFileSystemsOf(targets);
        } catch (const CFileException& e) {
            Print(Stream::err, e.GetErrorMessage().Str() + "\n");
            return Unfinished(renamed, kSomeFailed);
        }
        return renamed < m_pending.size() ? Unfinished(renamed, kInterrupted) : kAllDone;
    }

    int Unfinished(std::size_t renamed, int status)
    {
        if (renamed == 0) {
            Print(Stream::err, kNothingChanged);
            return status;
        }
        std::string lines = "move: stopped after " + std::to_string(renamed) + " of " + std::to_string(m_pending.size()) +
                            " files; these still hold the old paths:\n";
        auto left = m_pending.begin();
        std::advance(left, static_cast<std::ptrdiff_t>(renamed));
        for (; left != m_pending.end(); ++left)
            lines += left->first + "\n";
        Print(Stream::err, lines);
        m_pending.clear();
        return status;
    }

    // "move: 3 files changed (1 model, 1 material, 1 prefix file), 5 references moved".
    std::string Summary() const
    {
        static constexpr std::pair<FileType, const char*> kNouns[] = {
            {FileType::model, "model"}, {FileType::material, "material"}, {FileType::config, "config"}, {FileType::prefix, "prefix file"}};
        std::size_t files = 0;
        std::string types;
        for (const auto& [type, noun] : kNouns) {
            const auto counted = m_changedFiles.find(type);
            if (counted == m_changedFiles.end())
                continue;
            files += counted->second;
            types += (types.empty() ? " (" : ", ") + Counted(counted->second, noun);
        }
        const bool dry = m_options.dryRun;
        std::string line = "move: " + Counted(files, "file") + (dry ? " would change" : " changed") + (types.empty() ? "" : types + ")") +
                           ", " + Counted(m_nReferences, "reference") + (dry ? " would move" : " moved");
        if (m_nMacroLines)
            line += ", " + Counted(m_nMacroLines, "macro line") + " left";
        if (m_nBinarizedLeft)
            line += ", " + Counted(m_nBinarizedLeft, "binarized model") + " left";
        return line + (dry ? "; nothing was written\n" : "\n");
    }

    const MoveOptions& m_options;
    CFolderMove m_rule;
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<CAtomicFile>> m_pending;  // by name, in the order they are renamed
    std::map<FileType, std::size_t> m_changedFiles;
    std::size_t m_nReferences = 0;
    std::atomic<std::size_t> m_nMacroLines = 0;
    std::atomic<std::size_t> m_nBinarizedLeft = 0;
    std::string m_notes;
};

std::vector<fs::path> FolderArguments(const std::vector<std::string>& paths)
{
    std::vector<fs::path> folders;
    for (const std::string& text : paths) {
        const fs::path path = FilePathFromText(text);
        if (const std::optional<FileFacts> facts = FactsOf(path); facts && facts->kind == FileKind::folder)
            folders.push_back(path);
    }
    return folders;
}

}  // namespace

int RunMove(const MoveOptions& options)
{
    const CFileBatch batch(options.paths, kMovedTypes);
    CMove move(options);
    const BatchResult result = batch.Run(std::ref(move), options.dryRun ? 0 : kWritingThreads);
    return move.Finish(result, FolderArguments(options.paths));
}
