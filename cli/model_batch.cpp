/*
 * Runs a step over every found model, after printing the arguments that failed and the folders
 * with no model. COrderedWorkers runs the models, possibly several at once, but their outcomes are
 * taken back in index order, so output keeps the model order; each is printed on stdout or stderr
 * and counted. A stop request ends taking early and makes the status kInterrupted, with a line
 * telling how far it got.
 */
#include "cli/model_batch.h"

#include <new>
#include <optional>

#include "cli/exit_status.h"
#include "cli/model_file.h"
#include "cli/ordered_workers.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/stop_request.h"
#include "framework/exception.h"
#include "framework/file_exception.h"
#include "framework/file_path.h"
#include "model/model_format_exception.h"

namespace fs = std::filesystem;

namespace {

// What the step made of one model: the text to print, or the line that says why it failed.
struct StepOutcome {
    bool done = false;
    std::string text;
};

std::string FailureLine(const fs::path& path, const std::string& reason)
{
    return FilePathText(path) + ": " + reason + "\n";
}

StepOutcome RunStep(const CModelBatch::Step& step, const fs::path& path)
{
    // Every failure is turned into a line so that one bad model does not end the batch; catch
    // clauses are tried in order, so the specific types come first.
    try {
        CModelImage image;
        LoadModel(path, image);
        return {true, step(path, image)};
    } catch (const CModelFormatException& e) {
        return {false, FailureLine(path, e.GetProblem())};
    } catch (const CFileException& e) {
        return {false, e.GetErrorMessage().Str() + "\n"};  // the message names the file
    } catch (const CException& e) {
        return {false, FailureLine(path, e.GetErrorMessage().Str())};
    } catch (const std::bad_alloc&) {
        return {false, FailureLine(path, CMemoryException().GetErrorMessage().Str())};
    } catch (const std::exception& e) {
        return {false, FailureLine(path, e.what())};
    }
}

std::string InterruptionLine(std::size_t taken, std::size_t total)
{
    std::string line = "veltrane-cli: interrupted after " + std::to_string(taken) + " of " + std::to_string(total) + " models";
    if (taken < total)
        line += "; the other " + std::to_string(total - taken) + " were not touched";
    return line + "\n";
}

}  // namespace

void PrintPathMessage(const fs::path& path, const std::string& message)
{
    Print(Stream::err, FailureLine(path, message));
}

CModelBatch::CModelBatch(const std::vector<std::string>& arguments)
{
    CFolderListing listing;
    m_found = FindModels(arguments, listing);
}

std::string CModelBatch::BlockHeader(const fs::path& path) const
{
    return HasSeveralModels() ? "== " + FilePathText(path) + "\n" : std::string();
}

BatchResult CModelBatch::Run(const Step& step, unsigned threads) const
{
    BatchResult result;
    for (const FoundModels::Failure& failure : m_found.failures)
        PrintPathMessage(failure.path, failure.reason);
    // Arguments that found no model count as failures, so they alone can make the status 1.
    result.failed = m_found.failures.size();
    for (const fs::path& folder : m_found.emptyFolders)
        PrintPathMessage(folder, "no file below this folder ends in .p3d");
    const std::vector<fs::path>& models = m_found.paths;
    // Progress shows only with several models and a terminal on stderr, and is cleared before each
    // output so it never mixes with printed text.
    CProgressLine progress(HasSeveralModels() && IsTerminal(Stream::err));
    COrderedWorkers<StepOutcome> outcomes(
        models.size(), threads, [&](std::size_t index) { return RunStep(step, models[index]); }, StopRequested);
    std::size_t taken = 0;
    for (; taken < models.size(); ++taken) {
        progress.Show(taken, models.size(), FilePathText(models[taken]));
        // An empty outcome ends the loop, leaving taken as the number of models printed.
        const std::optional<StepOutcome> outcome = outcomes.Take(taken);
        progress.Clear();
        if (!outcome)
            break;
        Print(outcome->done ? Stream::out : Stream::err, outcome->text);
        ++(outcome->done ? result.done : result.failed);
    }
    // A stop outranks failures for the exit status; e.g. with 3 of 10 taken the line says the
    // other 7 were not touched.
    if (StopRequested()) {
        Print(Stream::err, InterruptionLine(taken, models.size()));
        result.status = kInterrupted;
    } else {
        result.status = result.failed == 0 ? kAllDone : kSomeFailed;
    }
    return result;
}
