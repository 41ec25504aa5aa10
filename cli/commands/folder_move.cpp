/*
 * Normalizes folder text from users and rewrites reference paths that begin with one folder's
 * names into another folder. The constructor splits from into names once. EndOfFrom matches a path
 * against those names one by one with the given comparison. Rewrite puts to in place of the
 * matched part, keeping any leading separator and the rest of the path.
 */
#include "cli/commands/folder_move.h"

#include <algorithm>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

std::string FolderOfReferences(std::string_view text)
{
    std::string folder(text);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // Every leading and trailing '\' is dropped, not only one: "//x/a/" gives "x\a", and text made
    // only of separators gives an empty string.
    const std::size_t first = folder.find_first_not_of('\\');
    if (first == std::string::npos)
        return {};
    const std::size_t last = folder.find_last_not_of('\\');
    return folder.substr(first, last - first + 1);
}

CFolderMove::CFolderMove(std::string from, std::string to, SameName sameName) : m_to(std::move(to)), m_sameName(std::move(sameName))
{
    // The <= also takes the name after the last '\': "x\a" yields x then a, and an empty from
    // yields one empty name.
    for (std::size_t start = 0; start <= from.size();) {
        const std::size_t end = std::min(from.find('\\', start), from.size());
        m_fromNames.push_back(from.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::size_t> CFolderMove::EndOfFrom(std::string_view path) const
{
    std::size_t at = !path.empty() && IsSeparator(path[0]) ? 1 : 0;
    for (std::size_t name = 0; name < m_fromNames.size(); ++name) {
        if (name > 0) {
            if (at == path.size() || !IsSeparator(path[at]))
                return std::nullopt;
            ++at;
        }
        const auto separator = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(at), path.end(), IsSeparator);
        const auto end = static_cast<std::size_t>(separator - path.begin());
        // Each name must match as a whole: with from x\a, the path \X\A\data ends its match at 4,
        // but x\ab fails here.
        if (!m_sameName(path.substr(at, end - at), m_fromNames[name]))
            return std::nullopt;
        at = end;
    }
    return at;
}

std::optional<std::string> CFolderMove::Rewrite(std::string_view path) const
{
    const std::optional<std::size_t> end = EndOfFrom(path);
    if (!end)
        return std::nullopt;
    const bool leading = IsSeparator(path[0]);
    std::string moved = leading ? std::string(1, path[0]) : std::string();
    moved += m_to;
    moved += path.substr(*end);
    if (moved == path)
        return std::nullopt;
    return moved;
}
