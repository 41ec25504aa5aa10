#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the command line asks of the file system beyond opening files.

enum class FileKind {
    regular,
    folder,
    device,    // /dev/null, a console, NUL, LPT1...
    pipe,      // a FIFO or a named pipe
    linkLoop,  // a symbolic link that leads back to itself, at once or through others
    other,
};

struct FileFacts {
    FileKind kind;
};

// The kind of the file that path leads to, following links;
// nothing when there is none or it cannot be asked about. On Windows a
// reserved device name (CON, NUL, COM1, LPT1...) is a device with any
// extension, as Windows takes it, and is not opened to find out.
std::optional<FileFacts> FactsOf(const std::filesystem::path& path);

// Whether this user may write the existing file at path: its permissions on
// POSIX (anything for root), its read-only attribute on Windows.
bool MayWrite(const std::filesystem::path& path);

// The one name that every spelling of the name path leads to: links
// followed, "." and ".." resolved, and on Windows short names and letter
// case as the disk holds them. Two hard links to one file keep names of
// their own. Nothing when path leads to no file.
std::optional<std::filesystem::path> CanonicalName(const std::filesystem::path& path);

struct FolderEntry {
    std::filesystem::path path;  // the folder's path joined with the entry's name
    FileKind kind;               // that of the file a link leads to
    bool link;                   // a symbolic link, or on Windows any reparse point
};

// The entries of folder, without . and ..; raises std::system_error when
// the folder cannot be read.
std::vector<FolderEntry> ReadFolder(const std::filesystem::path& folder);

// On Windows, where the shell leaves them to the program, the files and
// folders whose names match the * and ? of the argument's last part, sorted;
// nothing at all when the argument has no wildcards, as always elsewhere.
std::optional<std::vector<std::filesystem::path>> ExpandWildcards(const std::filesystem::path& argument);
