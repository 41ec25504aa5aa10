#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/batch/folder_listing.h"
#include "cli/commands/addon_set.h"

// How a reference stands against the files on the disk.
enum class ReferenceStatus {
    present,   // an addon or a root covers it, and the file is there
    missing,   // an addon or a root covers it, but no file is there
    external,  // nothing covers it, such as the game's own data
    invalid,   // it can name no file in the game (InvalidityOf)
};

// How the last name of a reference finds its file.
enum class NameMatch {
    exact,
    // A texture: the packing tools convert the images, and the game loads
    // x.paa for x.tga, so a name ending in .paa, .pac, .tga or .png is found
    // by a file of the same name with any of these endings.
    anyImageExtension,
};

struct Resolution {
    ReferenceStatus status;
    std::filesystem::path file;  // of a present reference, the file that it finds
};

// Resolves references (a texture's, a material's, a surface's or a proxy
// model's path, as names) as the game looks them up: through the addon that
// covers them (CAddonSet::Covering), else through the roots laid out like a
// P: drive that hold a folder named as their first folder. Names compare as
// Windows compares them (FoldedName). Each reference is resolved once.
class CReferenceResolver {
public:
    // roots: full names (FullFilePath).
    CReferenceResolver(CFolderListing& listing, CAddonSet& addons, std::vector<std::filesystem::path> roots);

    // own: the addon of the file that holds the reference, which serves it
    // where addons share a prefix.
    Resolution Resolve(const std::vector<std::string>& names, NameMatch match, const Addon* own);

    const std::vector<std::filesystem::path>& Roots() const { return m_roots; }

private:
    struct Resolved {
        Resolution resolution;
        bool ownFirst;  // the covering prefix is shared: the result holds for files of its first addon only
    };

    Resolved ResolveAnew(const std::vector<std::string>& names, NameMatch match, const Addon* own);
    std::optional<std::filesystem::path> FileBelow(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                                   std::size_t next, NameMatch match);
    void ForgetIfAddonsChanged();

    CFolderListing& m_listing;
    CAddonSet& m_addons;
    std::vector<std::filesystem::path> m_roots;
    std::size_t m_nAddonGeneration = 0;
    // By the match and NamesKey; for a shared prefix, as its first addon sees it.
    std::unordered_map<std::string, Resolved> m_resolved;
    // For shared prefixes, by the file's own addon, the match and NamesKey.
    std::map<std::pair<const Addon*, std::string>, Resolution> m_resolvedForOwn;
};

// The names that a reference's last name may take on the disk under match,
// the name itself first.
std::vector<std::string> NameVariants(const std::string& name, NameMatch match);
