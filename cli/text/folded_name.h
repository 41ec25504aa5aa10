#pragma once

#include <string>
#include <string_view>

// A file or folder name (UTF-8) in the form in which names that Windows
// takes for one compare equal: every letter upper-cased. Windows upper-cases
// each UTF-16 unit by a table of its own; this follows it for ASCII and for
// the letters of Latin-1, Latin Extended-A and -B, Latin Extended Additional,
// Greek and Cyrillic (with its Supplement), by Unicode's simple upper-case
// mappings within those blocks. As Windows does, it leaves the dotless i, the
// long s and the micro sign as they are rather than making them I, S and mu.
// Other characters, and bytes that are not UTF-8, stay as they are.
std::string FoldedName(std::string_view name);
