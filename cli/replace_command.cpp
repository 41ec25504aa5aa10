#include "cli/replace_command.h"

#include <cstdio>

#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "cli/model_batch.h"
#include "cli/model_file.h"
#include "model/path_replacement.h"

namespace {

// Saving a model waits mostly for the disk to take its data. With several
// models saved at once those waits overlap and the file system commits them
// together. A 32-bit process holds fewer models at once: they share 2 GB.
constexpr unsigned kSavingThreads = sizeof(void*) >= 8 ? 16 : 4;

// Where the path would not fit, what it would become, and the limit.
std::string OverLongReason(const PathChange& change)
{
    const OverLongPlace& place = *change.overLong;
    const std::string lod = "LOD " + std::to_string(place.lod);
    const std::string length = std::to_string(place.length) + " bytes long, more than the ";
    const std::string notWritten = "; the model is not written";
    if (place.storage == PathStorage::nameField) {
        return lod + " selection \"" + place.name + "\": its name would become " + length + "63 a selection name holds" +
               notWritten;
    }
    return lod + " face " + std::to_string(place.face) + ": \"" + change.path + "\" would become " + length + "31 a texture path holds" +
           notWritten;
}

// KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each path that would change.
std::string ChangeLines(const std::vector<PathChange>& changes)
{
    std::string lines;
    for (const PathChange& change : changes) {
        lines += PathKindName(change.kind);
        lines += '\t';
        lines += change.path;
        lines += '\t';
        lines += change.newPath;
        lines += '\t';
        lines += std::to_string(change.count);
        lines += '\n';
    }
    return lines;
}

class Replacement {
public:
    Replacement(const ReplaceOptions& options, const CModelBatch& batch) : m_options(options), m_batch(batch) {}

    // Edits and writes one model, or with --dry-run tells what would change.
    std::string operator()(const std::string& path, CModelImage& image) const
    {
        const CPathReplacement plan(image, m_options.kinds, m_options.source, m_options.target, AfxGetAnsiLeadBytes());
        if (const PathChange* overLong = plan.FirstOverLong())
            throw CCommandFailure(OverLongReason(*overLong));
        if (plan.Changes().empty())
            return {};
        if (m_options.dryRun)
            return m_batch.BlockHeader(path) + ChangeLines(plan.Changes());
        image.ReplacePaths(plan);
        SaveModel(image, m_options.inPlace ? path : m_options.output);
        return {};
    }

private:
    const ReplaceOptions& m_options;
    const CModelBatch& m_batch;
};

}  // namespace

int RunReplace(const ReplaceOptions& options)
{
    const CModelBatch batch(options.paths);
    if (!options.inPlace && batch.Models().size() != 1) {
        const std::string message = "replace: --output takes exactly one model, and PATH names " +
                                    std::to_string(batch.Models().size()) + "\n";
        std::fputs(message.c_str(), stderr);
        return kBadUsage;
    }
    return batch.Run(Replacement(options, batch), options.dryRun ? 0 : kSavingThreads);
}
