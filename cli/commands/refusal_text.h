#pragma once

#include <string>

#include "cli/batch/loaded_file.h"
#include "model/path_replacement.h"

// Why a file cannot take a planned replacement, for the line that names the
// file: where (a model's LOD and face or selection, a config's class and
// entry), what the path would become, and what its storage holds.
std::string RefusalText(const CLoadedFile& file, const SlotRefusal& refusal);
