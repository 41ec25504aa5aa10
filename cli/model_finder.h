#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/folder_listing.h"

// The models that PATH arguments name (UTF-8 on Windows, bytes elsewhere). A
// file is taken as given, on Windows once its wildcards are expanded; a
// folder gives every file below it whose name ends in .p3d, in any letter
// case, in sorted path order (links to folders are not followed). A file
// reached twice, under whatever name, is taken the first time only.
struct FoundModels {
    struct Failure {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<std::filesystem::path> paths;
    std::vector<Failure> failures;                   // folders that could not be read, wildcards that match nothing
    std::vector<std::filesystem::path> emptyFolders;  // folders read whole that hold no model
};

// Folders are read through listing, which may serve others after the search.
FoundModels FindModels(const std::vector<std::string>& arguments, CFolderListing& listing);
