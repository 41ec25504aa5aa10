#pragma once

#include <string_view>
#include <vector>

#include "model/path_document.h"

// The distinct non-empty paths of one kind in a document, as the dialog's
// list shows texture paths, in portable terms: paths that are equal once A
// to Z are mapped onto a to z are one, spelled as at its first place in the
// file, and sorted byte by byte after the same mapping, as strcasecmp
// compares in the C locale.
std::vector<std::string_view> ListedPaths(const CPathDocument& document, PathKind kind);
// The same for each of the kinds, all gathered in one pass over the document.
ByPathKind<std::vector<std::string_view>> ListedPaths(const CPathDocument& document, PathKinds kinds);
