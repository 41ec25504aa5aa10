/*
 * Substring rewrite that gives nothing when the source is absent or the result equals the path.
 */
#include "model/path_rewrite.h"

#include "model/texture_path_substitution.h"

std::optional<std::string> CSubstringRewrite::Rewrite(std::string_view path) const
{
    if (FindTexturePathPart(path, 0, m_source, m_leadBytes) == std::string_view::npos)
        return std::nullopt;
    std::string replaced = ReplaceAllOccurrences(path, m_source, m_target, m_leadBytes);
    // A target equal to the source yields no change.
    if (replaced == path)
        return std::nullopt;
    return replaced;
}
