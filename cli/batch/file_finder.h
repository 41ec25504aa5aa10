#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch/folder_listing.h"
#include "cli/batch/loaded_file.h"

// One file to work on, its type, and how the command line named it.
struct FoundFile {
    std::filesystem::path path;
    FileType type;
    bool named;  // by its own name, not found in a folder or through a wildcard
};

// The files that PATH arguments name (UTF-8 on Windows, bytes elsewhere), of
// the types a command reads. A file is taken as given, on Windows once its
// wildcards are expanded, as the type its name gives (see FileTypeNamed)
// when the command reads that type, and otherwise as a model; a folder gives
// every file below it whose name gives one of those types, in one sorted
// path order (links to folders are not followed). A name reached twice,
// under whatever spelling or through a link, is taken the first time only;
// hard links are names of their own.
struct FoundFiles {
    struct Failure {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<FoundFile> files;
    std::vector<Failure> failures;                   // folders that could not be read, wildcards that match nothing
    std::vector<std::filesystem::path> emptyFolders;  // folders read whole that hold no file of the types
};

// The types that list, replace, check and info read.
inline constexpr FileTypes kModelsAndMaterials = {FileType::model, FileType::material};

// Folders are read through listing, which may serve others after the search.
FoundFiles FindFiles(const std::vector<std::string>& arguments, FileTypes types, CFolderListing& listing);
