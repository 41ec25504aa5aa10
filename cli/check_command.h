#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/code_page.h"
#include "model/path_kind.h"

struct CheckOptions {
    std::vector<std::string> roots;
    PathKinds kinds = PathKinds::All();
    bool external = false;
    bool json = false;
    std::optional<CCodePage> codePage;  // of the models' texts, to match them with file names
    std::vector<std::string> paths;
};

// Tells which references of each model point at no file; returns the exit
// status: 1 when one is missing or a model failed, 0 otherwise.
int RunCheck(const CheckOptions& options);
