/*
 * Resolves a reference's names to a file on the disk, as the game would look it up: first through
 * the addon that covers the names, then through the roots. It also returns whether that file is
 * present, missing or external. Resolve caches each answer by the match and the folded names. When
 * the covering prefix is shared, it keeps a second cache keyed by the asking file's own addon.
 * Both caches are dropped whenever the addon set's generation moves. FileBelow walks folder by
 * folder through the listing, and NameVariants widens only the last name.
 */
#include "cli/commands/reference_resolver.h"

#include <algorithm>
#include <array>

#include "cli/commands/reference_text.h"
#include "cli/text/folded_name.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> kImageExtensions = {".paa", ".pac", ".tga", ".png"};

// The "=" or "~" mark keeps an exact and an any-image lookup of the same names apart in the cache.
std::string MatchKey(const std::vector<std::string>& names, NameMatch match)
{
    return (match == NameMatch::exact ? "=" : "~") + NamesKey(names, names.size());
}

}  // namespace

std::vector<std::string> NameVariants(const std::string& name, NameMatch match)
{
    std::vector<std::string> variants = {name};
    const std::size_t dot = name.rfind('.');
    // Only the last name's extension is widened, and only under anyImageExtension; a name without
    // a dot stays as it is.
    if (match == NameMatch::exact || dot == std::string::npos)
        return variants;
    const std::string extension = FoldedName(name.substr(dot));
    const bool image = std::any_of(kImageExtensions.begin(), kImageExtensions.end(),
                                   [&](std::string_view known) { return FoldedName(known) == extension; });
    if (!image)
        return variants;
    // The name's own spelling stays first, then the other three endings in table order: "a.TGA"
    // gives "a.TGA", "a.paa", "a.pac", "a.png".
    for (const std::string_view known : kImageExtensions) {
        if (FoldedName(known) != extension)
            variants.push_back(name.substr(0, dot) + std::string(known));
    }
    return variants;
}

CReferenceResolver::CReferenceResolver(CFolderListing& listing, CAddonSet& addons, std::vector<fs::path> roots)
    : m_listing(listing), m_addons(addons), m_roots(std::move(roots))
{
}

Resolution CReferenceResolver::Resolve(const std::vector<std::string>& names, NameMatch match, const Addon* own)
{
    // This must run before the lookup, or an answer computed against an older addon set would be
    // returned.
    ForgetIfAddonsChanged();
    const std::string key = MatchKey(names, match);
    auto cached = m_resolved.find(key);
    if (cached == m_resolved.end())
        cached = m_resolved.emplace(key, ResolveAnew(names, match, nullptr)).first;
    if (!cached->second.ownFirst)
        return cached->second.resolution;
    // Only references under a shared prefix reach here; each own addon gets its own answer,
    // computed once.
    const auto [forOwn, added] = m_resolvedForOwn.try_emplace({own, key});
    if (added)
        forOwn->second = ResolveAnew(names, match, own).resolution;
    return forOwn->second;
}

void CReferenceResolver::ForgetIfAddonsChanged()
{
    if (m_addons.Generation() == m_nAddonGeneration)
        return;
    m_nAddonGeneration = m_addons.Generation();
    m_resolved.clear();
    m_resolvedForOwn.clear();
}

CReferenceResolver::Resolved CReferenceResolver::ResolveAnew(const std::vector<std::string>& names, NameMatch match,
                                                             const Addon* own)
{
    if (const std::optional<CAddonSet::Cover> cover = m_addons.Covering(names, own)) {
        const std::optional<fs::path> file = FileBelow(cover->addon->folder, names, cover->folders, match);
        // Under a covering addon the search starts below its prefix folders (cover->folders), so a
        // missing file is reported as missing, never as external.
        return {{file ? ReferenceStatus::present : ReferenceStatus::missing, file.value_or(fs::path())}, cover->shared};
    }
    bool covered = false;
    for (const fs::path& root : m_roots) {
        // A root covers the reference only if it holds a folder named as the reference's first
        // name.
        const std::vector<const FolderEntry*> first = m_listing.Named(root, names.size() > 1 ? names[0] : std::string());
        if (std::none_of(first.begin(), first.end(), [](const FolderEntry* entry) { return entry->kind == FileKind::folder; }))
            continue;
        covered = true;
        // The first root whose tree yields the file wins; later roots are not searched.
        if (const std::optional<fs::path> file = FileBelow(root, names, 0, match))
            return {{ReferenceStatus::present, *file}, false};
    }
    // Missing when some root had the first folder but no file was found, external when no root had
    // it.
    return {{covered ? ReferenceStatus::missing : ReferenceStatus::external, fs::path()}, false};
}

// The file that names[next, end) lead to in folder, folder by folder,
// through any of the names that differ in case only; the last name in the
// order of its variants.
std::optional<fs::path> CReferenceResolver::FileBelow(const fs::path& folder, const std::vector<std::string>& names,
                                                      std::size_t next, NameMatch match)
{
    // At the last name, the variants are tried in order, and the first regular file found for any
    // of them is taken.
    if (next + 1 == names.size()) {
        for (const std::string& variant : NameVariants(names[next], match)) {
            for (const FolderEntry* entry : m_listing.Named(folder, variant)) {
                if (entry->kind == FileKind::regular)
                    return entry->path;
            }
        }
        return std::nullopt;
    }
    // Named may return several entries that differ only in case; each folder among them is
    // searched in turn until one leads to the file.
    for (const FolderEntry* entry : m_listing.Named(folder, names[next])) {
        if (entry->kind != FileKind::folder)
            continue;
        if (std::optional<fs::path> file = FileBelow(entry->path, names, next + 1, match))
            return file;
    }
    return std::nullopt;
}
