#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/platform/code_page.h"
#include "model/path_kind.h"

struct MoveOptions {
    std::string from;  // the folder as references spell it, in the bytes the files hold
    std::string to;    // the same
    std::string fromName;  // from as given, as file names are written (UTF-8 on Windows)
    std::string toName;    // the same
    PathKinds kinds = PathKinds::All();
    bool dryRun = false;
    bool leaveBinarized = false;
    std::optional<CCodePage> codePage;  // of the files' texts, to compare their names as check does
    std::vector<std::string> paths;
};

// Gives an addon a new path: every reference below the folder from, in every
// model, material, config and $PBOPREFIX$ file under the paths, names the
// folder to instead, all or nothing for the whole run. Returns the exit status.
int RunMove(const MoveOptions& options);
