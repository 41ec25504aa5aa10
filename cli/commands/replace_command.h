#pragma once

#include <string>
#include <vector>

#include "framework/platform/lead_bytes.h"
#include "model/path_kind.h"

struct ReplaceOptions {
    PathKinds kinds = PathKinds::All();
    std::string source;      // bytes as the models hold them
    std::string target;      // the same
    CLeadByteSet leadBytes;  // of the models' code page
    bool dryRun = false;
    bool inPlace = false;
    bool quiet = false;
    std::string output;  // the file to write when not in place
    std::vector<std::string> paths;
};

// Replaces source by target in the paths of the kinds in each model, all or
// nothing per model, and ends with a summary line on stderr unless quiet;
// returns the exit status.
int RunReplace(const ReplaceOptions& options);
