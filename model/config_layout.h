#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/path_slot.h"
#include "model/slot_list.h"

// The two forms of a file in the game's config grammar (materials, configs):
// text as modders write it, and rapified (binary) as the game's tools pack it.
enum class ConfigForm { text, rapified };

// Which values of a config file are paths: of a material, the entries named
// texture (kind texture) and surfaceInfo (kind surface), letter case aside,
// whose value is a string; of a config (config.cpp, config.bin), every string
// (kind string): values, array elements, and in the text form the strings of
// bare values, macro arguments and preprocessor lines (#include "...").
enum class ConfigPaths { material, everyString };

// Where a path of a config file lies: the classes from the root down, joined
// by '/' (empty at the root), and the entry that holds it.
struct ConfigPlace {
    std::string classPath;
    std::string entry;
};

// A config file's form and shape, and the place of each of its slots.
struct ConfigLayout {
    ConfigForm form = ConfigForm::text;
    std::size_t classes = 0;  // class bodies, the root's aside
    std::size_t entries = 0;  // entries that are no class: values, arrays, declarations, deletions
    std::vector<ConfigPlace> places;  // by slot
    // Of the text form, where its comments lie: their first byte and the one past their end.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> comments;
};

// What a walk of a config file finds: the slots of its paths in file order,
// where it keeps offsets of its own parts (rapified only), and its layout.
struct ConfigIndex {
    CSlotList slots;
    std::vector<std::uint32_t> offsetFields;
    ConfigLayout layout;
};

// The kind of path that a string of an entry holds under the rule, if any;
// wholeValue tells whether the string is the entry's value whole.
std::optional<PathKind> ConfigPathKind(ConfigPaths paths, std::string_view entry, bool wholeValue);
