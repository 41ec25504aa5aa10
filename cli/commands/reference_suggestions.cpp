#include "cli/commands/reference_suggestions.h"

#include <algorithm>

#include "cli/commands/reference_text.h"
#include "cli/text/folded_name.h"
#include "framework/platform/file_path.h"

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> CReferenceSuggestions::For(const std::vector<std::string>& names, NameMatch match,
                                                                   const Addon* own)
{
    if (names.empty())
        return std::nullopt;
    if (m_indexedGeneration != m_addons.Generation())
        IndexTrees();
    std::vector<Place> found;  // in the order of the name's variants
    for (const std::string& variant : NameVariants(names.back(), match)) {
        const auto [first, last] = m_byName.equal_range(FoldedName(variant));
        for (auto at = first; at != last; ++at)
            found.push_back(at->second);
    }
    const auto elsewhere = [&](const Place& place) { return place.entry->path.parent_path() != found.front().entry->path.parent_path(); };
    if (found.empty() || std::any_of(found.begin(), found.end(), elsewhere))
        return std::nullopt;
    // The file may be reached through an addon and through a root.
    for (const Place& place : found) {
        if (place.entry->path != found.front().entry->path)
            continue;
        std::vector<std::string> reference = ReferenceTo(place);
        const Resolution resolution = m_resolver.Resolve(reference, match, own);
        if (resolution.status == ReferenceStatus::present && resolution.file == place.entry->path)
            return reference;
    }
    return std::nullopt;
}

// Addons first, so that of a file reached both ways the addon's reference is tried first.
void CReferenceSuggestions::IndexTrees()
{
    m_byName.clear();
    m_indexedGeneration = m_addons.Generation();
    for (const Addon& addon : m_addons.Addons())
        IndexFolder(addon.folder, {nullptr, &addon.folder, &addon});
    for (const fs::path& root : m_resolver.Roots())
        IndexFolder(root, {nullptr, &root, nullptr});
}

// An addon's files are its own, not those of an addon in a folder below it
// (which has a $PBOPREFIX$ of its own); links to folders are not followed.
void CReferenceSuggestions::IndexFolder(const fs::path& folder, const Place& tree)
{
    for (const FolderEntry& entry : m_listing.List(folder).entries) {
        if (entry.kind == FileKind::regular) {
            m_byName.emplace(FoldedName(FilePathText(entry.path.filename())), Place{&entry, tree.tree, tree.addon});
        } else if (entry.kind == FileKind::folder && !entry.link &&
                   !(tree.addon && !m_listing.Named(entry.path, "$PBOPREFIX$").empty())) {
            IndexFolder(entry.path, tree);
        }
    }
}

std::vector<std::string> CReferenceSuggestions::ReferenceTo(const Place& place)
{
    std::vector<std::string> reference = place.addon ? place.addon->prefixNames : std::vector<std::string>();
    const std::string tree = FilePathText(*place.tree);
    const std::string file = FilePathText(place.entry->path);
    const std::size_t start = tree.size() + (tree.ends_with('/') || tree.ends_with('\\') ? 0 : 1);
    for (std::string& name : ReferenceNames(std::string_view(file).substr(std::min(start, file.size()))))
        reference.push_back(std::move(name));
    return reference;
}
