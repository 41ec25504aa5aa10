#pragma once

#include <string>
#include <vector>

#include "model/path_kind.h"

struct ListOptions {
    PathKinds kinds = PathKinds::All();
    bool faces = false;
    bool json = false;
    std::vector<std::string> paths;
};

// Prints the paths of each model; returns the exit status.
int RunList(const ListOptions& options);
