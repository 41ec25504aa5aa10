/*
 * Splits a reference's text into its names, builds the folded cache key of those names, and
 * decides whether a reference's text can name a game file at all. For a reference that cannot,
 * InvalidityOf gives a short reason. It checks in a fixed order, so each reference gets only the
 * first reason that applies.
 */
#include "cli/commands/reference_text.h"

#include <cstdio>

#include "cli/text/folded_case.h"
#include "cli/text/folded_name.h"
#include "framework/platform/code_page.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool StartsWithDriveLetter(std::string_view reference)
{
    // Only an ASCII letter followed by a colon counts, as in "P:\data".
    return reference.size() >= 2 && reference[1] == ':' &&
           ((reference[0] >= 'A' && reference[0] <= 'Z') || (reference[0] >= 'a' && reference[0] <= 'z'));
}

// The first character of reference that no Windows file name may hold:
// control characters and < > : " | ? *; separators part names.
std::optional<std::string> ForbiddenCharacter(std::string_view reference)
{
    for (std::size_t at = 0; at < reference.size(); ++at) {
        const auto c = static_cast<unsigned char>(reference[at]);
        if (c < 0x20) {
            char code[16];
            // A control character is shown by its code, so a tab reads "the control character
            // U+0009".
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("the control character ") + code;
        }
        if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return CharacterName(reference.substr(at));
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> ReferenceNames(std::string_view reference)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // Running one step past the end flushes the last name; empty runs are skipped, so "\a\\b\"
    // gives "a" and "b".
    for (std::size_t at = 0; at <= reference.size(); ++at) {
        if (at == reference.size() || IsSeparator(reference[at])) {
            if (at > start)
                names.emplace_back(reference.substr(start, at - start));
            start = at + 1;
        }
    }
    return names;
}

std::string NamesKey(const std::vector<std::string>& names, std::size_t count)
{
    std::string key;
    for (std::size_t i = 0; i < count; ++i)
        (key += FoldedName(names[i])) += '\\';
    return key;
}

std::optional<std::string> InvalidityOf(PathKind kind, std::string_view reference)
{
    // substr(0, 6) on a shorter text just takes all of it, so short references need no size check.
    if (kind == PathKind::texture && FoldedCase(reference.substr(0, 6)) == "proxy:")
        return "is a proxy's name, not a texture";
    // This check comes before the forbidden characters, so "P:\x" is reported for its drive letter
    // rather than for its colon.
    if (StartsWithDriveLetter(reference))
        return "starts with a drive letter";
    if (reference.size() >= 2 && IsSeparator(reference[0]) && IsSeparator(reference[1]))
        return "is a network path";
    if (const std::optional<std::string> character = ForbiddenCharacter(reference))
        return "holds " + *character + ", which no file name may hold";
    // A material name such as "- glowing" splits into one name, so it has no folder.
    if ((kind == PathKind::texture || kind == PathKind::material) && ReferenceNames(reference).size() < 2)
        return "has no folder";
    return std::nullopt;
}
