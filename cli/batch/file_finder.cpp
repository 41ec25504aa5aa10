/*
 * Expands PATH arguments into FoundFiles. FileFinder expands each argument's wildcards, then adds
 * a file as it stands or walks a folder through the shared CFolderListing. Along the way it
 * records folders it could not read, wildcards that match nothing, and folders that held no file
 * of the types. Each folder's files are sorted before they are appended. FindFiles then drops
 * later names for an already seen canonical path, but only when more than one argument was given
 * or a link was met.
 */
#include "cli/batch/file_finder.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"

namespace fs = std::filesystem;

namespace {

class FileFinder {
public:
    FileFinder(FoundFiles& found, FileTypes types, CFolderListing& listing) : m_found(found), m_types(types), m_listing(listing) {}

    void AddArgument(const fs::path& argument)
    {
        // No result means the argument has no wildcards, so it counts as named by the user.
        const std::optional<std::vector<fs::path>> matches = ExpandWildcards(argument);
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
        // A path that is no folder, or whose facts cannot be read, is kept and refused later when
        // it is opened.
        if (!facts || facts->kind != FileKind::folder) {
            m_found.files.push_back({path, TypeOf(path), named});  // opened, or refused, in its turn
            return;
        }
        const std::size_t failuresBefore = m_found.failures.size();
        std::vector<fs::path> files;
        AddFolder(path, files);
        // A folder counts as empty only when its walk found no file and added no read failure.
        if (files.empty() && m_found.failures.size() == failuresBefore)
            m_found.emptyFolders.push_back(path);
        std::sort(files.begin(), files.end());
        for (fs::path& file : files)
            m_found.files.push_back({file, *FileTypeNamed(file), false});
    }

    void AddFolder(const fs::path& folder, std::vector<fs::path>& files)
    {
        const CFolderListing::Listing& listing = m_listing.List(folder);
        if (listing.error) {
            m_found.failures.push_back({folder, "cannot read the folder: " + listing.error.message()});
            return;
        }
        for (const FolderEntry& entry : listing.entries) {
            // Any link seen, even one not followed, means duplicates are possible, so FindFiles
            // must dedupe.
            m_bSawLink = m_bSawLink || entry.link;
            if (!entry.link && entry.kind == FileKind::folder)
                AddFolder(entry.path, files);
            else if (entry.kind == FileKind::regular && IsReadType(FileTypeNamed(entry.path)))
                files.push_back(entry.path);
        }
    }

    bool IsReadType(std::optional<FileType> type) const { return type && m_types.Has(*type); }
    // A named file of a type the command does not read is taken for a model.
    FileType TypeOf(const fs::path& path) const
    {
        const std::optional<FileType> type = FileTypeNamed(path);
        return IsReadType(type) ? *type : FileType::model;
    }

    FoundFiles& m_found;
    FileTypes m_types;
    CFolderListing& m_listing;
    bool m_bSawLink = false;
};

// A name spelled twice would be edited twice, so keep its first spelling.
// Names that lead nowhere are refused in their turn.
void RemoveDuplicates(std::vector<FoundFile>& files)
{
    std::set<fs::path> seen;
    std::vector<FoundFile> unique;
    for (FoundFile& file : files) {
        const std::optional<fs::path> name = CanonicalName(file.path);
        // Paths with no canonical name are all kept; otherwise only the first with a given name is
        // kept, in the original order.
        if (!name || seen.insert(*name).second)
            unique.push_back(std::move(file));
    }
    files = std::move(unique);
}

}  // namespace

FoundFiles FindFiles(const std::vector<std::string>& arguments, FileTypes types, CFolderListing& listing)
{
    FoundFiles found;
    FileFinder finder(found, types, listing);
    for (const std::string& argument : arguments)
        finder.AddArgument(FilePathFromText(argument));
    // A single argument without links cannot reach a file twice, so the canonical lookups are
    // skipped.
    if (arguments.size() > 1 || finder.MayHoldDuplicates())
        RemoveDuplicates(found.files);
    return found;
}
