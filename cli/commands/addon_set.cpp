/*
 * Finds the folders that hold a $PBOPREFIX$ file, reads each one's prefix once and indexes the
 * resulting addons so that references can be matched against them. AddBelow walks down a tree and
 * AddonAbove walks up from a file's folder. Both pass each prefix file they find to AddAddon,
 * which skips a folder already seen, reports a failed reading on stderr, or stores the addon and
 * files it under its prefix's NamesKey. Covering then looks up a reference's leading folders in
 * that index, and PrintSharedPrefixes reports the prefixes held by more than one addon.
 */
#include "cli/commands/addon_set.h"

#include <algorithm>

#include "cli/commands/reference_text.h"
#include "framework/platform/file.h"
#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"
#include "framework/platform/output.h"
#include "model/model_format_exception.h"
#include "model/prefix_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefixFile = "$PBOPREFIX$";

// A prefix file's prefix, or the line on stderr that says why it gives none.
struct PrefixReading {
    std::string prefix;
    std::string failure;
};

std::string FailureLine(const fs::path& file, const std::string& reason)
{
    return FilePathText(file) + ": " + reason + "\n";
}

PrefixReading ReadPrefix(const fs::path& file)
{
    CPrefixFile prefixFile;
    try {
        CFile input;
        CFileException error;
        if (!input.Open(file, CFile::modeRead | CFile::shareDenyWrite, &error))
            throw error;
        prefixFile.Load(input);
    } catch (const CFileException& e) {
        // No FailureLine here, because the exception's message already names the file and would
        // otherwise name it twice.
        return {{}, e.GetErrorMessage().Str() + "\n"};  // the message names the file
    } catch (const CModelFormatException& e) {
        return {{}, FailureLine(file, e.GetProblem())};
    }
    const CPathDocument& document = prefixFile.Document();
    const std::string_view start(document.Data(), static_cast<std::size_t>(document.Size()));
    // A UTF-16 byte-order mark at the start of the raw bytes means the text would be misread,
    // since the prefix is taken as UTF-8.
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        return {{}, FailureLine(file, "is UTF-16 text; an addon's prefix is read as UTF-8, so save it as UTF-8")};
    std::string prefix(prefixFile.Prefix());
    // A prefix that yields no names is a failure rather than an addon with an empty prefix.
    if (ReferenceNames(prefix).empty())
        return {{}, FailureLine(file, "names no prefix: its first line is empty")};
    return {prefix, {}};
}

// "A", "A and B", "A, B and C".
std::string Enumeration(const std::vector<std::string>& items)
{
    std::string text;
    // With three items the separators come out as "", ", " and " and ", which gives "A, B and C".
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

}  // namespace

void CAddonSet::AddBelow(const fs::path& folder)
{
    // Subfolders are taken in before the folder itself, and folders reached through a link are
    // skipped.
    for (const FolderEntry& entry : m_listing.List(folder).entries) {
        if (entry.kind == FileKind::folder && !entry.link)
            AddBelow(entry.path);
    }
    if (const FolderEntry* prefix = PrefixFileIn(folder))
        AddAddon(folder, prefix->path);
}

const Addon* CAddonSet::AddonAbove(const fs::path& folder)
{
    std::vector<std::string> passed;
    const Addon* addon = nullptr;
    // The walk starts at the folder's full name and climbs until FolderAbove yields nothing.
    for (std::optional<fs::path> at = FullFilePath(folder); at; at = FolderAbove(*at)) {
        std::string key = FilePathText(*at);
        if (const auto known = m_above.find(key); known != m_above.end()) {
            addon = known->second;
            break;
        }
        // A folder is recorded before its prefix file is looked for, so the folder that holds the
        // addon is cached too.
        passed.push_back(std::move(key));
        if (const FolderEntry* prefix = PrefixFileIn(*at)) {
            addon = AddAddon(*at, prefix->path);
            break;
        }
    }
    // Every folder passed gets cached, with null when no addon was found above it. For a/b/c with
    // the prefix in a, all three then map to a's addon.
    for (const std::string& key : passed)
        m_above[key] = addon;
    return addon;
}

std::optional<CAddonSet::Cover> CAddonSet::Covering(const std::vector<std::string>& names, const Addon* own) const
{
    // A prefix is followed by at least the file's own name.
    for (std::size_t folders = std::min(m_longestPrefix, names.empty() ? 0 : names.size() - 1); folders > 0; --folders) {
        const auto found = m_byPrefix.find(NamesKey(names, folders));
        if (found == m_byPrefix.end())
            continue;
        const std::vector<const Addon*>& addons = found->second;
        // The group is kept in path order, so front() is the first in path order whenever own is
        // absent.
        const bool ownAmongThem = std::find(addons.begin(), addons.end(), own) != addons.end();
        return Cover{ownAmongThem ? own : addons.front(), folders, addons.size() > 1};
    }
    return std::nullopt;
}

void CAddonSet::PrintSharedPrefixes() const
{
    std::vector<const std::vector<const Addon*>*> shared;
    for (const auto& [key, addons] : m_byPrefix) {
        if (addons.size() > 1)
            shared.push_back(&addons);
    }
    // Sorting by the first folder makes the output order independent of the hash map's order.
    std::sort(shared.begin(), shared.end(), [](const auto* a, const auto* b) { return a->front()->folder < b->front()->folder; });
    for (const std::vector<const Addon*>* addons : shared) {
        std::vector<std::string> folders;
        for (const Addon* addon : *addons)
            folders.push_back(addon->shownFolder);
        Print(Stream::err, "veltrane-cli: " + Enumeration(folders) + " have the same prefix " + addons->front()->prefix +
                               ": a file in one of them is checked against its own, any other file against " +
                               folders.front() + "\n");
    }
}

const FolderEntry* CAddonSet::PrefixFileIn(const fs::path& folder)
{
    for (const FolderEntry* entry : m_listing.Named(folder, kPrefixFile)) {
        // An entry named like the prefix file that is itself a folder does not count.
        if (entry->kind != FileKind::folder)
            return entry;
    }
    return nullptr;
}

// An addon is known by its folder's canonical name, so that every spelling
// of the folder, and a link to it, is the one addon.
const Addon* CAddonSet::AddAddon(const fs::path& folder, const fs::path& prefixFile)
{
    const fs::path full = FullFilePath(folder);
    const std::string identity = FilePathText(CanonicalName(full).value_or(full));
    // The slot is reserved as null first. A folder whose reading fails keeps null, so it is never
    // read again and later calls for it return null.
    const auto [known, added] = m_byIdentity.try_emplace(identity, nullptr);
    if (!added)
        return known->second;
    PrefixReading reading = ReadPrefix(prefixFile);
    if (!reading.failure.empty()) {
        Print(Stream::err, reading.failure);
        ++m_nFailures;
        return nullptr;
    }
    std::vector<std::string> names = ReferenceNames(reading.prefix);
    // A deque keeps element addresses stable on emplace_back, which the pointers stored in the
    // maps depend on.
    const Addon& addon = m_addons.emplace_back(Addon{full, FilePathText(folder), std::move(reading.prefix), names});
    std::vector<const Addon*>& group = m_byPrefix[NamesKey(names, names.size())];
    // Inserting at upper_bound keeps the group sorted by folder, as Covering and
    // PrintSharedPrefixes expect.
    group.insert(std::upper_bound(group.begin(), group.end(), &addon,
                                  [](const Addon* a, const Addon* b) { return a->folder < b->folder; }),
                 &addon);
    // This bound caps how many folders Covering tries.
    m_longestPrefix = std::max(m_longestPrefix, names.size());
    known->second = &addon;
    return &addon;
}
