#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/folder_listing.h"

// How a reference of a model stands against the files on the disk.
enum class ReferenceStatus {
    present,   // an addon or a root covers it, and the file is there
    missing,   // an addon or a root covers it, but no file is there
    external,  // nothing covers it, such as the game's own data
};

// Resolves references (a texture's, a material's or a proxy model's path) as
// the game looks them up: through the addon whose prefix matches the most of
// their leading folders, else through the roots laid out like a P: drive
// that hold a folder named as their first folder. An addon is a folder that
// holds a $PBOPREFIX$ file; its first line is the addon's prefix. Names are
// compared ignoring the case of A to Z; references are UTF-8, separated by
// backslashes (slashes are taken as well).
class CReferenceResolver {
public:
    CReferenceResolver(CFolderListing& listing, std::vector<std::filesystem::path> roots);

    // Takes in every addon in folder and below it (links are not followed).
    void AddAddonsBelow(const std::filesystem::path& folder);
    // Takes in the addon a model in folder belongs to: the nearest folder at
    // or above it that holds a $PBOPREFIX$ file.
    void AddAddonAbove(const std::filesystem::path& folder);

    ReferenceStatus Resolve(std::string_view reference);

private:
    ReferenceStatus ResolveAnew(const std::vector<std::string>& folders);
    bool FileExists(const std::filesystem::path& folder, const std::vector<std::string>& names, std::size_t next);
    void AddAddon(const std::filesystem::path& folder, const std::filesystem::path& prefixFile);

    CFolderListing& m_listing;
    std::vector<std::filesystem::path> m_roots;
    // Addon folders by their prefix, read as names are compared.
    std::unordered_map<std::string, std::vector<std::filesystem::path>> m_addons;
    std::unordered_set<std::string> m_addonFolders;
    std::unordered_set<std::string> m_searchedAbove;  // folders whose addon has been looked for
    std::size_t m_longestPrefix = 0;                   // in folders
    std::unordered_map<std::string, ReferenceStatus> m_resolved;  // by reference, read as names are compared
};
