#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/batch/file_finder.h"
#include "cli/batch/loaded_file.h"

// How a batch ended: the files done, failed and skipped, and the exit status.
struct BatchResult {
    std::size_t done = 0;
    std::size_t failed = 0;   // files, and arguments that named none
    std::size_t skipped = 0;  // binarized models and Git LFS pointers that no argument named
    int status = 0;
};

// Runs one step over each file (model or material) that the PATH arguments
// name, loaded. It prints what the step returns for each file in order on
// stdout and each failure as one line on stderr, "PATH: reason" or a file
// error that names its file, going on with the other files. Binarized models
// and Git LFS pointers found in folders are no failures: they are skipped,
// and counted on stderr in one line per run; named one by one, each is a
// failure. It says so on stderr for a folder with no file to work on, and
// shows a progress line when there is more than one file and stderr is a
// terminal. Asked to stop (Ctrl-C and the like), it starts no further file,
// lets those under way end, and tells how far it got.
class CFileBatch {
public:
    // Returns the text to print for the file at path.
    using Step = std::function<std::string(const std::filesystem::path& path, CLoadedFile& file)>;
    // Told of each failure in order: the path, or the argument, and the line printed for it, without its end.
    using FailureNote = std::function<void(const std::filesystem::path& path, const std::string& message)>;

    // listed: the kinds of path whose distinct paths the steps list, which a
    // model's walk then gathers as it goes.
    explicit CFileBatch(const std::vector<std::string>& arguments, FileTypes types = kModelsAndMaterials,
                        PathKinds listed = {});
    // Reads the folders through listing, so that a folder that the steps
    // read too is read from the disk once.
    CFileBatch(const std::vector<std::string>& arguments, FileTypes types, CFolderListing& listing)
        : m_types(types), m_found(FindFiles(arguments, types, listing)) {}
    // The files given, found by other means than arguments.
    explicit CFileBatch(std::vector<FoundFile> files) : m_types(kModelsAndMaterials) { m_found.files = std::move(files); }

    const std::vector<FoundFile>& Files() const { return m_found.files; }
    bool HasSeveralFiles() const { return m_found.files.size() > 1; }
    // The line that starts a file's block of output when there are several.
    std::string BlockHeader(const std::filesystem::path& path) const;
    // That line, "== PATH".
    static std::string Header(const std::filesystem::path& path);

    // With threads, the step runs on that many files at once, and may then
    // change nothing but its file; the output keeps the order of the files.
    // The status is 0 when every file was done, 1 when any failed, and 130
    // when the batch was stopped.
    BatchResult Run(const Step& step, unsigned threads = 0, const FailureNote& noteFailure = {}) const;

private:
    FileTypes m_types;
    PathKinds m_listed;
    FoundFiles m_found;
};

// Prints "PATH: message" on stderr.
void PrintPathMessage(const std::filesystem::path& path, const std::string& message);
