#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/model_finder.h"
#include "model/model_image.h"

// How a batch ended: the models done, failed and skipped, and the exit status.
struct BatchResult {
    std::size_t done = 0;
    std::size_t failed = 0;   // models, and arguments that named none
    std::size_t skipped = 0;  // binarized models and Git LFS pointers that no argument named
    int status = 0;
};

// Runs one step over each model that the PATH arguments name, loaded. It
// prints what the step returns for each model in order on stdout and each
// failure as one line on stderr, "PATH: reason" or a file error that names
// its file, going on with the other models. Binarized models and Git LFS
// pointers found in folders are no failures: they are skipped, and counted
// on stderr in one line per run; named one by one, each is a failure. It
// says so on stderr for a folder with no model, and shows a progress line
// when there is more than one model and stderr is a terminal. Asked to stop
// (Ctrl-C and the like), it starts no further model, lets those under way
// end, and tells how far it got.
class CModelBatch {
public:
    // Returns the text to print for the model at path.
    using Step = std::function<std::string(const std::filesystem::path& path, CModelImage& image)>;
    // Told of each failure in order: the path, or the argument, and the line printed for it, without its end.
    using FailureNote = std::function<void(const std::filesystem::path& path, const std::string& message)>;

    explicit CModelBatch(const std::vector<std::string>& arguments);
    // Reads the folders through listing, so that a folder that the steps
    // read too is read from the disk once.
    CModelBatch(const std::vector<std::string>& arguments, CFolderListing& listing)
        : m_found(FindModels(arguments, listing)) {}

    const std::vector<FoundModel>& Models() const { return m_found.models; }
    bool HasSeveralModels() const { return m_found.models.size() > 1; }
    // The line that starts a model's block of output when there are several.
    std::string BlockHeader(const std::filesystem::path& path) const;

    // With threads, the step runs on that many models at once, and may then
    // change nothing but its model; the output keeps the order of the models.
    // The status is 0 when every model was done, 1 when any failed, and 130
    // when the batch was stopped.
    BatchResult Run(const Step& step, unsigned threads = 0, const FailureNote& noteFailure = {}) const;

private:
    FoundModels m_found;
};

// Prints "PATH: message" on stderr.
void PrintPathMessage(const std::filesystem::path& path, const std::string& message);
