#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "framework/platform/file_system.h"

// Reads folders for the command line: each folder from the disk once, the
// first time it is asked for, however often it is asked for again and in
// whatever spelling of its path (each spelling has entries of its own). Names can
// be looked up ignoring letter case as Windows does (FoldedName), on every
// system; they compare as FilePathText gives them, UTF-8 on Windows and bytes
// elsewhere.
class CFolderListing {
public:
    struct Listing {
        std::vector<FolderEntry> entries;
        std::error_code error;  // why the folder could not be read; entries is then empty
        std::multimap<std::string, std::size_t> byName;  // each entry's index by its folded name
    };

    const Listing& List(const std::filesystem::path& folder);
    // The entries of folder named name, its letter case aside: two or more
    // only on disks that tell such names apart; none when the folder cannot be read.
    std::vector<const FolderEntry*> Named(const std::filesystem::path& folder, std::string_view name);

private:
    void Fill(Listing& listing, const std::filesystem::path& folder);

    std::unordered_map<std::string, Listing> m_listed;  // by the folder's path as asked for
    std::unordered_map<std::string, const Listing*> m_read;  // by the folder's full path: the listing read from the disk
};
