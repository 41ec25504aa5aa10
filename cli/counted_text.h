/*
 * Formats a count followed by its noun, made plural by adding s.
 */
#pragma once

#include <cstddef>
#include <string>

// "1 face", "3 faces".
inline std::string Counted(std::size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
