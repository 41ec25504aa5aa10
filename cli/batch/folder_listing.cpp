/*
 * Caches folder listings under two keys: List files each listing under the path text as asked for,
 * and Fill reads the disk only when no listing exists yet for the folder's full path. When one
 * does exist, Fill copies its entries renamed under the new spelling. Every listing then indexes
 * its entries by folded name, so Named answers case-blind lookups from the cache.
 */
#include "cli/batch/folder_listing.h"

#include "cli/text/folded_name.h"
#include "framework/platform/file_path.h"

namespace fs = std::filesystem;

const CFolderListing::Listing& CFolderListing::List(const fs::path& folder)
{
    // try_emplace makes an empty listing only for a spelling not seen before; a repeated spelling
    // gets back the listing already filled.
    const auto [slot, added] = m_listed.try_emplace(FilePathText(folder));
    if (added)
        Fill(slot->second, folder);
    return slot->second;
}

// A folder already read under another spelling gives its entries again, named under this one.
void CFolderListing::Fill(Listing& listing, const fs::path& folder)
{
    // m_read points into m_listed, and unordered_map keeps element addresses across rehashing, so
    // the pointer stays valid.
    const auto [read, first] = m_read.try_emplace(FilePathText(FullFilePath(folder)), &listing);
    if (!first) {
        listing.error = read->second->error;
        for (const FolderEntry& entry : read->second->entries)
            listing.entries.push_back({folder / entry.path.filename(), entry.kind, entry.link});
    } else {
        try {
            listing.entries = ReadFolder(folder);
        } catch (const std::system_error& e) {
            listing.error = e.code();
        }
    }
    // The index is built on both paths, so a copied listing gets its own; an error leaves entries
    // and index empty.
    for (std::size_t index = 0; index < listing.entries.size(); ++index)
        listing.byName.emplace(FoldedName(FilePathText(listing.entries[index].path.filename())), index);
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
