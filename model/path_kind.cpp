/*
 * Turns kinds into the names users write, and names back into kinds. Each table lists names in
 * kind order and is indexed by the kind's value, so the tables and the enum must stay in step.
 * PathKindNamed matches only the exact singular name, case included, and gives nullopt for
 * anything else.
 */
#include "model/path_kind.h"

namespace {

constexpr std::array<std::string_view, kAllPathKinds.size()> kNames = {"texture", "material", "proxy",
                                                                       "surface", "string",   "prefix"};
constexpr std::array<std::string_view, kAllPathKinds.size()> kPluralNames = {"textures", "materials", "proxies",
                                                                             "surfaces", "strings",   "prefixes"};

}  // namespace

std::string_view PathKindName(PathKind kind)
{
    return kNames[static_cast<std::size_t>(kind)];
}

std::string_view PathKindPluralName(PathKind kind)
{
    return kPluralNames[static_cast<std::size_t>(kind)];
}

std::optional<PathKind> PathKindNamed(std::string_view name)
{
    for (const PathKind kind : kAllPathKinds) {
        if (PathKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

std::string PathKindNames(std::string_view separator)
{
    std::string names;
    for (const PathKind kind : kAllPathKinds) {
        if (!names.empty())
            names += separator;
        names += PathKindName(kind);
    }
    return names;
}
