#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/path_kind.h"

// The names in a reference that backslashes or slashes part, without empty
// ones: a leading backslash, for one, is ignored.
std::vector<std::string> ReferenceNames(std::string_view reference);

// names[0, count) as names compare (FoldedName), each followed by a backslash.
std::string NamesKey(const std::vector<std::string>& names, std::size_t count);

// Why a reference of the kind can name no file in the game, in a few words
// ("has no folder"), or nothing when it may: a texture or material without a
// folder (a 3D program's material name such as "- glowing"), a proxy's name
// where a texture belongs, a drive letter or a network path at the start, a
// character that no Windows file name may hold. reference is its text as
// names compare, UTF-8 when the models' code page is known.
std::optional<std::string> InvalidityOf(PathKind kind, std::string_view reference);
