#include "cli/folder_listing.h"

#include <system_error>

#include "framework/file_path.h"

namespace fs = std::filesystem;

const CFolderListing::Entries* CFolderListing::List(const fs::path& folder)
{
    const auto [slot, added] = m_listed.try_emplace(FilePathText(folder));
    if (!added)
        return slot->second.get();
    auto entries = std::make_unique<Entries>();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        entries->emplace(FoldedCase(FilePathText(entry->path().filename())),
                         Entry{entry->path(), entry->is_directory(ignored), entry->is_symlink(ignored)});
    }
    if (!error)
        slot->second = std::move(entries);
    return slot->second.get();
}

CFolderListing::Range CFolderListing::Find(const fs::path& folder, std::string_view name)
{
    static const Entries kNone;
    const Entries* entries = List(folder);
    return entries ? entries->equal_range(FoldedCase(name)) : kNone.equal_range(std::string());
}
