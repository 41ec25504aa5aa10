#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/folder_listing.h"

// One model to work on, and how the command line named it.
struct FoundModel {
    std::filesystem::path path;
    bool named;  // by its own name, not found in a folder or through a wildcard
};

// The models that PATH arguments name (UTF-8 on Windows, bytes elsewhere). A
// file is taken as given, on Windows once its wildcards are expanded; a
// folder gives every file below it whose name ends in .p3d, in any letter
// case, in sorted path order (links to folders are not followed). A name
// reached twice, under whatever spelling or through a link, is taken the
// first time only; hard links are names of their own.
struct FoundModels {
    struct Failure {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<FoundModel> models;
    std::vector<Failure> failures;                   // folders that could not be read, wildcards that match nothing
    std::vector<std::filesystem::path> emptyFolders;  // folders read whole that hold no model
};

// Folders are read through listing, which may serve others after the search.
FoundModels FindModels(const std::vector<std::string>& arguments, CFolderListing& listing);
