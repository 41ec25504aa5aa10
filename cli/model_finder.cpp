/*
 * Turns PATH arguments into the models to work on, with the failures and empty folders met on the
 * way. FindModels passes each argument to one ModelFinder, which expands its wildcards and takes
 * each path as a model, or, for a folder, walks it through the shared CFolderListing for files
 * ending in .p3d. The walk notes any link it meets; with several arguments or a link seen, only
 * the first model of each canonical name is kept.
 */
#include "cli/model_finder.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "cli/file_system.h"
#include "framework/file_path.h"

namespace fs = std::filesystem;

namespace {

bool HasModelExtension(const fs::path& path)
{
    const fs::path::string_type name = path.filename().native();
    if (name.size() < 4)
        return false;
    const auto* end = name.data() + name.size() - 4;
    // The last four code units of the native name are compared, p and d with the ASCII case bit
    // set: "BOX.P3D" gives 'P' | 0x20 == 'p', and ".p3d" alone, exactly four units, is taken.
    return end[0] == '.' && (end[1] | 0x20) == 'p' && end[2] == '3' && (end[3] | 0x20) == 'd';
}

class ModelFinder {
public:
    ModelFinder(FoundModels& found, CFolderListing& listing) : m_found(found), m_listing(listing) {}

    void AddArgument(const fs::path& argument)
    {
        const std::optional<std::vector<fs::path>> matches = ExpandWildcards(argument);
        // No list means the argument is taken as it stands and marked named; an empty list is a
        // failure that adds no model.
        if (!matches) {
            AddPath(argument, true);
            return;
        }
        if (matches->empty())
            m_found.failures.push_back({argument, "no file matches this name"});
        for (const fs::path& match : *matches)
            AddPath(match, false);
    }

    // Without links, and from one argument, no file can be found twice.
    bool MayHoldDuplicates() const { return m_bSawLink; }

private:
    void AddPath(const fs::path& path, bool named)
    {
        const std::optional<FileFacts> facts = FactsOf(path);
        // Anything not found to be a folder, even a path FactsOf cannot describe, goes on as a
        // model, so that opening it reports the problem.
        if (!facts || facts->kind != FileKind::folder) {
            m_found.models.push_back({path, named});  // opened, or refused, in its turn
            return;
        }
        // A folder counts as empty only when its whole tree was read without a new failure.
        const std::size_t failuresBefore = m_found.failures.size();
        std::vector<fs::path> models;
        AddFolder(path, models);
        if (models.empty() && m_found.failures.size() == failuresBefore)
            m_found.emptyFolders.push_back(path);
        // Sorting per argument makes the order independent of the listing's, while the arguments
        // keep their own order.
        std::sort(models.begin(), models.end());
        for (fs::path& model : models)
            m_found.models.push_back({std::move(model), false});
    }

    void AddFolder(const fs::path& folder, std::vector<fs::path>& models)
    {
        const CFolderListing::Listing& listing = m_listing.List(folder);
        if (listing.error) {
            m_found.failures.push_back({folder, "cannot read the folder: " + listing.error.message()});
            return;
        }
        for (const FolderEntry& entry : listing.entries) {
            // A link may reach a file the walk reaches too, so any link makes duplicates possible;
            // link entries are never descended into, but one whose kind is a regular model file is
            // taken.
            m_bSawLink = m_bSawLink || entry.link;
            if (!entry.link && entry.kind == FileKind::folder)
                AddFolder(entry.path, models);
            else if (entry.kind == FileKind::regular && HasModelExtension(entry.path))
                models.push_back(entry.path);
        }
    }

    FoundModels& m_found;
    CFolderListing& m_listing;
    bool m_bSawLink = false;
};

// A name spelled twice would be edited twice, so keep its first spelling.
// Names that lead nowhere are refused in their turn.
void RemoveDuplicates(std::vector<FoundModel>& models)
{
    std::set<fs::path> seen;
    std::vector<FoundModel> unique;
    for (FoundModel& model : models) {
        const std::optional<fs::path> name = CanonicalName(model.path);
        if (!name || seen.insert(*name).second)
            unique.push_back(std::move(model));
    }
    models = std::move(unique);
}

}  // namespace

FoundModels FindModels(const std::vector<std::string>& arguments, CFolderListing& listing)
{
    FoundModels found;
    ModelFinder finder(found, listing);
    for (const std::string& argument : arguments)
        finder.AddArgument(FilePathFromText(argument));
    if (arguments.size() > 1 || finder.MayHoldDuplicates())
        RemoveDuplicates(found.models);
    return found;
}
