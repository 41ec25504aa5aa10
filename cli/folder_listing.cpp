/*
 * Caches folder listings keyed by path text, reading each folder once, and indexes the entries by
 * case-folded name for lookups.
 */
#include "cli/folder_listing.h"

#include "cli/folded_name.h"
#include "framework/file_path.h"

namespace fs = std::filesystem;

const CFolderListing::Listing& CFolderListing::List(const fs::path& folder)
{
    const auto [slot, added] = m_listed.try_emplace(FilePathText(folder));
    Listing& listing = slot->second;
    // Already listed: the cached entries, or a cached read error, come back without touching the
    // disk again.
    if (!added)
        return listing;
    try {
        listing.entries = ReadFolder(folder);
    } catch (const std::system_error& e) {
        listing.error = e.code();
    }
    for (std::size_t index = 0; index < listing.entries.size(); ++index)
        listing.byName.emplace(FoldedName(FilePathText(listing.entries[index].path.filename())), index);
    return listing;
}

std::vector<const FolderEntry*> CFolderListing::Named(const fs::path& folder, std::string_view name)
{
    const Listing& listing = List(folder);
    std::vector<const FolderEntry*> named;
    const auto [first, last] = listing.byName.equal_range(FoldedName(name));
    for (auto entry = first; entry != last; ++entry)
        named.push_back(&listing.entries[entry->second]);
    return named;
}
