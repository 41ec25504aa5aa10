/*
 * Builds the case-merged, sorted path lists. DistinctPaths from the document feeds
 * MergedAndSorted, which keys each path by FoldedCase, drops any later path whose key is already
 * taken, and sorts the rest by key.
 */
#include "cli/text/path_list.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "cli/text/folded_case.h"

namespace {

// Keeps the folded key beside the path, so the sort compares keys while the result keeps the
// spelling from the file.
struct ListedPath {
    std::string key;
    std::string_view path;
};

// Each distinct text is folded once; the first of those equal ignoring case stays.
std::vector<std::string_view> MergedAndSorted(const std::vector<std::string_view>& distinct)
{
    std::vector<ListedPath> listed;
    std::unordered_set<std::string> keys;
    for (const std::string_view path : distinct) {
        std::string key = FoldedCase(path);
        // insert reports false for a key already seen, so a later path that folds equal to an
        // earlier one is dropped.
        if (keys.insert(key).second)
            listed.push_back({std::move(key), path});
    }
    // std::sort is not stable, but the merge has left every key unique, so the order is fully
    // determined.
    std::sort(listed.begin(), listed.end(), [](const ListedPath& a, const ListedPath& b) { return a.key < b.key; });
    std::vector<std::string_view> paths;
    paths.reserve(listed.size());
    for (const ListedPath& entry : listed)
        paths.push_back(entry.path);
    return paths;
}

}  // namespace

std::vector<std::string_view> ListedPaths(const CPathDocument& document, PathKind kind)
{
    return MergedAndSorted(document.DistinctPaths(kind));
}

ByPathKind<std::vector<std::string_view>> ListedPaths(const CPathDocument& document, PathKinds kinds)
{
    // Every kind's list is merged in place, including the lists of kinds not asked for.
    ByPathKind<std::vector<std::string_view>> paths = document.DistinctPaths(kinds);
    for (const PathKind kind : kAllPathKinds)
        paths[kind] = MergedAndSorted(paths[kind]);
    return paths;
}
