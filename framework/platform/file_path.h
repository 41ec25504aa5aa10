#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File names beside CString's ANSI ones: a std::filesystem::path holds a name
// as the system takes it, wide characters on Windows and bytes elsewhere, so
// that any name works under any ANSI code page.

// The name as text for messages and output: UTF-8 on Windows, the name's own
// bytes elsewhere.
std::string FilePathText(const std::filesystem::path& path);
// The name that FilePathText gives text for; on Windows text is UTF-8.
std::filesystem::path FilePathFromText(std::string_view text);
// The name that an ANSI string of the dialog stands for, and back.
std::filesystem::path FilePathFromAnsi(const char* path);
std::string FilePathAnsiText(const std::filesystem::path& path);

// The full name of path, as the system completes a relative name and takes
// out . and .., without asking the disk. On Windows it is in the plain form
// (Z:\a, \\server\share\a), whatever the spelling (\\?\Z:\a, \\.\Z:\a,
// \\?\UNC\server\share\a, Z:a, slashes); SystemFilePath gives it back the
// form that long names need.
std::filesystem::path FullFilePath(const std::filesystem::path& path);
// The folder that holds what a full name names; nothing at the top of a
// tree: /, a drive's root, a network share.
std::optional<std::filesystem::path> FolderAbove(const std::filesystem::path& full);

#ifdef _WIN32
// The form of path that the wide file functions take whatever its length:
// a full path, with the \\?\ prefix once it reaches MAX_PATH.
std::wstring SystemFilePath(const std::filesystem::path& path);
#endif
