#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/batch/folder_listing.h"

// A folder that holds a $PBOPREFIX$ file, packed as one addon: the file's
// prefix is the folder's place in the game's file system.
struct Addon {
    std::filesystem::path folder;  // full name (FullFilePath)
    std::string shownFolder;       // as it was found, for messages
    std::string prefix;            // as the file gives it
    std::vector<std::string> prefixNames;
};

// The addons that a check has found: below folders, and above the files it
// checks. Each $PBOPREFIX$ is read once: its first line, trimmed, without a
// UTF-8 byte-order mark or the "prefix=" that some tools write; further lines
// (version=...) are no concern. One that cannot be read, is UTF-16 text or
// names no prefix is a failure, said on stderr as "PATH: reason"; its folder
// is then no addon.
class CAddonSet {
public:
    explicit CAddonSet(CFolderListing& listing) : m_listing(listing) {}

    // Takes in every addon in folder and below it (links are not followed).
    void AddBelow(const std::filesystem::path& folder);
    // The addon of the files in folder: the nearest folder at or above it
    // that holds a $PBOPREFIX$ file, taken in; null when there is none.
    const Addon* AddonAbove(const std::filesystem::path& folder);

    // The addon that serves a reference whose names are names: the one whose
    // prefix is the most of its leading folders, whole names only, and how
    // many folders that is. Of addons that share that prefix, own when it is
    // one of them, else the first in path order.
    struct Cover {
        const Addon* addon;
        std::size_t folders;
        bool shared;  // another addon has the prefix too
    };
    std::optional<Cover> Covering(const std::vector<std::string>& names, const Addon* own) const;

    const std::deque<Addon>& Addons() const { return m_addons; }
    // Grows each time an addon is taken in: a reference may now go another way.
    std::size_t Generation() const { return m_addons.size(); }
    // The $PBOPREFIX$ files that failed.
    std::size_t Failures() const { return m_nFailures; }
    // Names on stderr, one line each, the prefixes that several addons share.
    void PrintSharedPrefixes() const;

private:
    const Addon* AddAddon(const std::filesystem::path& folder, const std::filesystem::path& prefixFile);
    const FolderEntry* PrefixFileIn(const std::filesystem::path& folder);

    CFolderListing& m_listing;
    std::deque<Addon> m_addons;
    std::unordered_map<std::string, const Addon*> m_byIdentity;  // by the canonical name of the folder
    // Addons by their prefix's NamesKey, each list in path order.
    std::unordered_map<std::string, std::vector<const Addon*>> m_byPrefix;
    std::size_t m_longestPrefix = 0;  // in folders
    // Of each folder looked at from below, the addon of its files.
    std::unordered_map<std::string, const Addon*> m_above;
    std::size_t m_nFailures = 0;
};
