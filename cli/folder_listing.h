#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cli/folded_case.h"

// Lists folders for lookups of names that ignore letter case, as Windows
// compares them, on every system: each folder is read from the disk once, the
// first time it is asked for, however many lookups follow. Names are
// compared as FilePathText gives them: UTF-8 on Windows, bytes elsewhere.
class CFolderListing {
public:
    struct Entry {
        std::filesystem::path path;
        bool folder = false;  // a folder, or a link to one
        bool link = false;
    };
    // A folder's entries by name with A to Z read as a to z. Names that
    // differ in case only, which some disks tell apart, share a key.
    using Entries = std::multimap<std::string, Entry>;
    using Range = std::pair<Entries::const_iterator, Entries::const_iterator>;

    // The entries of folder, or null when it cannot be read.
    const Entries* List(const std::filesystem::path& folder);
    // The entries of folder named name, its letter case aside; none when the
    // folder cannot be read.
    Range Find(const std::filesystem::path& folder, std::string_view name);

private:
    std::unordered_map<std::string, std::unique_ptr<Entries>> m_listed;  // by the folder's path, null when unreadable
};

