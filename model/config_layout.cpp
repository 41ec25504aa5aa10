#include "model/config_layout.h"

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

std::optional<PathKind> ConfigPathKind(ConfigPaths, std::string_view entry)
{
    if (EqualIgnoringCase(entry, "texture"))
        return PathKind::texture;
    if (EqualIgnoringCase(entry, "surfaceInfo"))
        return PathKind::surface;
    return std::nullopt;
}
