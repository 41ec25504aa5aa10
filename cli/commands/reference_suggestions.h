#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/batch/folder_listing.h"
#include "cli/commands/addon_set.h"
#include "cli/commands/reference_resolver.h"

// Suggests, for a reference that finds no file, the reference that would:
// where files of its name (under its NameMatch) lie in exactly one folder of
// the searched trees (the addons and the roots), the reference through which
// the resolver finds the one whose name comes first. The trees are read
// through the listing the first time a suggestion is asked for.
class CReferenceSuggestions {
public:
    CReferenceSuggestions(CFolderListing& listing, const CAddonSet& addons, CReferenceResolver& resolver)
        : m_listing(listing), m_addons(addons), m_resolver(resolver)
    {
    }

    // The names of the reference that finds the file, or nothing.
    std::optional<std::vector<std::string>> For(const std::vector<std::string>& names, NameMatch match, const Addon* own);

private:
    // A file in a searched tree: an addon's folder, or a root when addon is null.
    struct Place {
        const FolderEntry* entry;
        const std::filesystem::path* tree;
        const Addon* addon;
    };

    void IndexTrees();
    void IndexFolder(const std::filesystem::path& folder, const Place& tree);
    // The names of the reference that leads to the place's file through its tree.
    static std::vector<std::string> ReferenceTo(const Place& place);

    CFolderListing& m_listing;
    const CAddonSet& m_addons;
    CReferenceResolver& m_resolver;
    std::optional<std::size_t> m_indexedGeneration;
    std::unordered_multimap<std::string, Place> m_byName;  // by FoldedName of the file's name
};
