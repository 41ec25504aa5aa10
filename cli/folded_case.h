#pragma once

#include <string>
#include <string_view>

// text with A to Z read as a to z: how paths and names compare ignoring case.
inline std::string FoldedCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}
