#include "cli/reference_resolver.h"

#include <algorithm>
#include <fstream>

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

}  // namespace

CReferenceResolver::CReferenceResolver(CFolderListing& listing, std::vector<fs::path> roots)
    : m_listing(listing), m_roots(std::move(roots))
{
}

void CReferenceResolver::AddAddonsBelow(const fs::path& folder)
{
    const CFolderListing::Entries* entries = m_listing.List(folder);
    if (!entries)
        return;
    for (const auto& [name, entry] : *entries) {
        if (entry.folder && !entry.link)
            AddAddonsBelow(entry.path);
        else if (!entry.folder && name == FoldedCase(kPrefixFile))
            AddAddon(folder, entry.path);
    }
}

void CReferenceResolver::AddAddonAbove(const fs::path& folder)
{
    for (fs::path at = Absolute(folder);; at = at.parent_path()) {
        if (!m_searchedAbove.insert(FilePathText(at)).second)
            return;  // searched from here up already
        const auto [first, last] = m_listing.Find(at, kPrefixFile);
        const auto prefix = std::find_if(first, last, [](const auto& entry) { return !entry.second.folder; });
        if (prefix != last) {
            AddAddon(at, prefix->second.path);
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
        const auto [first, last] = m_listing.Find(root, names.size() > 1 ? names[0] : std::string());
        if (std::none_of(first, last, [](const auto& entry) { return entry.second.folder; }))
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
    const auto [first, last] = m_listing.Find(folder, names[next]);
    return std::any_of(first, last, [&](const auto& entry) {
        return entry.second.folder != file && (file || FileExists(entry.second.path, names, next + 1));
    });
}
