#include "cli/reference_resolver.h"

#include <algorithm>
#include <fstream>

#include "cli/folded_case.h"
#include "framework/file_path.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefixFile = "$PBOPREFIX$";

// The names in path that backslashes or slashes part, without empty ones:
// a leading backslash, for one, is ignored.
std::vector<std::string> Names(std::string_view path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '\\' || path[at] == '/') {
            if (at > start)
                names.emplace_back(path.substr(start, at - start));
            start = at + 1;
        }
    }
    return names;
}

// names[0, count) read as names are compared, joined by backslashes.
std::string Key(const std::vector<std::string>& names, std::size_t count)
{
    std::string key;
    for (std::size_t i = 0; i < count; ++i)
        (key += FoldedCase(names[i])) += '\\';
    return key;
}

// The prefix a $PBOPREFIX$ file gives: its first line, trimmed. The form
// "prefix=..." of some tools is taken as well.
std::string PrefixOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    if (FoldedCase(line.substr(0, 7)) == "prefix=")
        line.erase(0, 7);
    return line;
}

fs::path Absolute(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

// The folder that holds folder; past the top of a relative path, a full one.
fs::path Parent(const fs::path& folder)
{
    const fs::path parent = folder.parent_path();
    return parent.empty() || parent == folder ? Absolute(folder).parent_path() : parent;
}

}  // namespace

CReferenceResolver::CReferenceResolver(CFolderListing& listing, std::vector<fs::path> roots)
    : m_listing(listing), m_roots(std::move(roots))
{
}

void CReferenceResolver::AddAddonsBelow(const fs::path& folder)
{
    for (const FolderEntry& entry : m_listing.List(folder).entries) {
        if (entry.kind == FileKind::folder && !entry.link)
            AddAddonsBelow(entry.path);
    }
    for (const FolderEntry* prefix : m_listing.Named(folder, kPrefixFile)) {
        if (prefix->kind == FileKind::regular)
            AddAddon(folder, prefix->path);
    }
}

// The folders are taken as named first, as the search for models read them,
// and above the last of those as full paths.
void CReferenceResolver::AddAddonAbove(const fs::path& folder)
{
    for (fs::path at = folder.empty() ? fs::path(".") : folder;; at = Parent(at)) {
        if (!m_searchedAbove.insert(FilePathText(at)).second)
            return;  // searched from here up already
        const std::vector<const FolderEntry*> named = m_listing.Named(at, kPrefixFile);
        const auto prefix = std::find_if(named.begin(), named.end(),
                                         [](const FolderEntry* entry) { return entry->kind == FileKind::regular; });
        if (prefix != named.end()) {
            AddAddon(at, (*prefix)->path);
            return;
        }
        if (at == at.parent_path())
            return;
    }
}

void CReferenceResolver::AddAddon(const fs::path& folder, const fs::path& prefixFile)
{
    const fs::path absolute = Absolute(folder);
    if (!m_addonFolders.insert(FilePathText(absolute)).second)
        return;
    const std::vector<std::string> prefix = Names(PrefixOf(prefixFile));
    if (prefix.empty())
        return;
    m_addons[Key(prefix, prefix.size())].push_back(absolute);
    m_longestPrefix = std::max(m_longestPrefix, prefix.size());
    m_resolved.clear();  // an addon found later may cover what was resolved before
}

ReferenceStatus CReferenceResolver::Resolve(std::string_view reference)
{
    const std::vector<std::string> names = Names(reference);
    const std::string key = Key(names, names.size());
    const auto [resolved, added] = m_resolved.try_emplace(key, ReferenceStatus::external);
    if (added)
        resolved->second = ResolveAnew(names);
    return resolved->second;
}

// Only whole folders match a prefix or a root; a name with no folder matches none.
ReferenceStatus CReferenceResolver::ResolveAnew(const std::vector<std::string>& names)
{
    for (std::size_t folders = std::min(m_longestPrefix, names.size() - std::min<std::size_t>(names.size(), 1));
         folders > 0; --folders) {
        const auto addons = m_addons.find(Key(names, folders));
        if (addons == m_addons.end())
            continue;
        const bool present = std::any_of(addons->second.begin(), addons->second.end(),
                                         [&](const fs::path& addon) { return FileExists(addon, names, folders); });
        return present ? ReferenceStatus::present : ReferenceStatus::missing;
    }
    bool covered = false;
    for (const fs::path& root : m_roots) {
        const std::vector<const FolderEntry*> first = m_listing.Named(root, names.size() > 1 ? names[0] : std::string());
        if (std::none_of(first.begin(), first.end(), [](const FolderEntry* entry) { return entry->kind == FileKind::folder; }))
            continue;
        covered = true;
        if (FileExists(root, names, 0))
            return ReferenceStatus::present;
    }
    return covered ? ReferenceStatus::missing : ReferenceStatus::external;
}

// Whether folder holds the file that names[next, end) lead to, folder by
// folder, through any of the names that differ in case only.
bool CReferenceResolver::FileExists(const fs::path& folder, const std::vector<std::string>& names, std::size_t next)
{
    const bool file = next + 1 == names.size();
    const std::vector<const FolderEntry*> named = m_listing.Named(folder, names[next]);
    return std::any_of(named.begin(), named.end(), [&](const FolderEntry* entry) {
        return file ? entry->kind == FileKind::regular
                    : entry->kind == FileKind::folder && FileExists(entry->path, names, next + 1);
    });
}
