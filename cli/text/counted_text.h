/*
 * Joins a count and a noun, plural unless the count is 1; a noun ending in y takes ies, so
 * Counted(0, "body") gives "0 bodies".
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "1 face", "3 faces", "2 entries".
inline std::string Counted(std::size_t count, std::string_view noun)
{
    const std::string many = noun.ends_with('y') ? std::string(noun.substr(0, noun.size() - 1)) + "ies" : std::string(noun) + "s";
    return std::to_string(count) + " " + (count == 1 ? std::string(noun) : many);
}
