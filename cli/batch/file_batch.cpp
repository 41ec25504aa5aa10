/*
 * Runs one step over the found files and reports each result. Run first prints the failures and
 * empty folders met while searching. It then hands each file to RunStep through COrderedWorkers;
 * RunStep loads the file and turns any exception into a failure line. Outcomes are taken back by
 * index, so output follows the file list whichever thread finished first. Each outcome is printed,
 * counted as failed or counted as skipped. Skipped files get one summary line per kind, and the
 * status tells a stop, a failure or full success apart.
 */
#include "cli/batch/file_batch.h"

#include <new>
#include <optional>

#include "cli/batch/ordered_workers.h"
#include "cli/batch/progress_line.h"
#include "cli/exit_status.h"
#include "cli/text/counted_text.h"
#include "framework/platform/exception.h"
#include "framework/platform/file_exception.h"
#include "framework/platform/file_path.h"
#include "framework/platform/output.h"
#include "framework/platform/stop_request.h"
#include "model/model_format_exception.h"

namespace fs = std::filesystem;

namespace {

// What the step made of one file: the text to print, or the line that says why it failed.
struct StepOutcome {
    // Starts as failed, so an outcome is done only when the step returned.
    enum Kind { done, failed, skippedBinarized, skippedLfsPointer } kind = failed;
    std::string text;
};

std::string FailureLine(const fs::path& path, const std::string& reason)
{
    return FilePathText(path) + ": " + reason + "\n";
}

// What is no model to edit, found among files, is passed over.
StepOutcome::Kind UnlessNamed(const FoundFile& found, const CModelFormatException& e)
{
    // Only files found in folders or through wildcards are skipped; a named binarized model or LFS
    // pointer stays a failure.
    if (!found.named && e.m_cause == CModelFormatException::binarized)
        return StepOutcome::skippedBinarized;
    if (!found.named && e.m_cause == CModelFormatException::lfsPointer)
        return StepOutcome::skippedLfsPointer;
    return StepOutcome::failed;
}

StepOutcome RunStep(const CFileBatch::Step& step, const FoundFile& found, FileTypes read, PathKinds listed)
{
    const fs::path& path = found.path;
    try {
        CLoadedFile file(path, found.type, read, listed);
        // The step runs only once the file has loaded.
        return {StepOutcome::done, step(path, file)};
    } catch (const CModelFormatException& e) {
        return {UnlessNamed(found, e), FailureLine(path, e.GetProblem())};
    } catch (const CFileException& e) {
        return {StepOutcome::failed, e.GetErrorMessage().Str() + "\n"};  // the message names the file
    } catch (const CException& e) {
        return {StepOutcome::failed, FailureLine(path, e.GetErrorMessage().Str())};
    } catch (const std::bad_alloc&) {
        // Out of memory is reported with the memory exception's message rather than the library's
        // what() text.
        return {StepOutcome::failed, FailureLine(path, CMemoryException().GetErrorMessage().Str())};
    } catch (const std::exception& e) {
        return {StepOutcome::failed, FailureLine(path, e.what())};
    }
}

// One line for the files of a kind that the batch passed over.
std::string SkippedLine(std::size_t count, const char* noun, const char* why)
{
    // Empty for a count of zero, so a kind that never occurred prints nothing.
    return count ? Counted(count, noun) + " skipped: " + why + "\n" : std::string();
}

std::string InterruptionLine(std::size_t taken, std::size_t total)
{
    // For example 3 taken of 10 reads "interrupted after 3 of 10 files; the other 7 were not
    // touched"; when all were taken the second part is left off.
    std::string line = "veltrane-cli: interrupted after " + std::to_string(taken) + " of " + std::to_string(total) + " files";
    if (taken < total)
        line += "; the other " + std::to_string(total - taken) + " were not touched";
    return line + "\n";
}

}  // namespace

void PrintPathMessage(const fs::path& path, const std::string& message)
{
    Print(Stream::err, FailureLine(path, message));
}

CFileBatch::CFileBatch(const std::vector<std::string>& arguments, FileTypes types, PathKinds listed)
    : m_types(types), m_listed(listed)
{
    CFolderListing listing;
    m_found = FindFiles(arguments, types, listing);
}

std::string CFileBatch::BlockHeader(const fs::path& path) const
{
    return HasSeveralFiles() ? Header(path) : std::string();
}

std::string CFileBatch::Header(const fs::path& path)
{
    return "== " + FilePathText(path) + "\n";
}

BatchResult CFileBatch::Run(const Step& step, unsigned threads, const FailureNote& noteFailure) const
{
    BatchResult result;
    // The note gets the printed line without its final newline.
    const auto fail = [&](const fs::path& path, const std::string& line) {
        Print(Stream::err, line);
        ++result.failed;
        if (noteFailure)
            noteFailure(path, line.substr(0, line.size() - 1));
    };
    // Search failures are counted and reported before any file's outcome.
    for (const FoundFiles::Failure& failure : m_found.failures)
        fail(failure.path, FailureLine(failure.path, failure.reason));
    for (const fs::path& folder : m_found.emptyFolders)
        PrintPathMessage(folder, m_types.Has(FileType::config) ? "no model, material, config or $PBOPREFIX$ file is below this folder"
                                                              : "no file below this folder ends in .p3d or .rvmat");
    const std::vector<FoundFile>& files = m_found.files;
    CProgressLine progress(HasSeveralFiles() && IsTerminal(Stream::err));
    // StopRequested is passed along so that no new file is started once a stop is asked for.
    COrderedWorkers<StepOutcome> outcomes(
        files.size(), threads, [&](std::size_t index) { return RunStep(step, files[index], m_types, m_listed); },
        StopRequested);
    std::size_t taken = 0;
    std::size_t binarized = 0;
    std::size_t lfsPointers = 0;
    for (; taken < files.size(); ++taken) {
        progress.Show(taken, files.size(), FilePathText(files[taken].path));
        const std::optional<StepOutcome> outcome = outcomes.Take(taken);
        progress.Clear();
        // An empty outcome means the batch was stopped here; taken then counts the files whose
        // outcome was handled.
        if (!outcome)
            break;
        switch (outcome->kind) {
        case StepOutcome::done:
            Print(Stream::out, outcome->text);
            ++result.done;
            break;
        case StepOutcome::failed:
            fail(files[taken].path, outcome->text);
            break;
        case StepOutcome::skippedBinarized:
            ++binarized;
            break;
        case StepOutcome::skippedLfsPointer:
            ++lfsPointers;
            break;
        }
    }
    result.skipped = binarized + lfsPointers;
    Print(Stream::err, SkippedLine(binarized, "binarized model", "only MLOD models can be read") +
                           SkippedLine(lfsPointers, "Git LFS pointer", "fetch the models with git lfs pull"));
    // A stop overrides the failure count: an interrupted batch gets kInterrupted even if files
    // also failed.
    if (StopRequested()) {
        Print(Stream::err, InterruptionLine(taken, files.size()));
        result.status = kInterrupted;
    } else {
        result.status = result.failed == 0 ? kAllDone : kSomeFailed;
    }
    return result;
}
