/*
 * Decides a config string's path kind: every string under everyString, otherwise only a whole
 * value of texture or surfaceInfo, in any letter case.
 */
#include "model/config_layout.h"

#include "model/ascii_case.h"

std::optional<PathKind> ConfigPathKind(ConfigPaths paths, std::string_view entry, bool wholeValue)
{
    if (paths == ConfigPaths::everyString)
        return PathKind::string;
    if (!wholeValue)
        return std::nullopt;
    if (EqualIgnoringAsciiCase(entry, "texture"))
        return PathKind::texture;
    if (EqualIgnoringAsciiCase(entry, "surfaceInfo"))
        return PathKind::surface;
    return std::nullopt;
}
