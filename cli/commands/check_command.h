#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/platform/code_page.h"
#include "model/path_kind.h"

struct CheckOptions {
    std::vector<std::string> roots;
    PathKinds kinds = PathKinds::All();
    bool external = false;
    bool json = false;
    std::optional<CCodePage> codePage;  // of the files' texts, to match them with file names
    std::vector<std::string> paths;
};

// Tells which references of each model and material point at no file, and
// then checks the materials that the models name; returns the exit status:
// 0 clean, 1 a reference missing or invalid, 3 a file that could not be
// read (a model, a material, a $PBOPREFIX$), 130 stopped.
int RunCheck(const CheckOptions& options);
