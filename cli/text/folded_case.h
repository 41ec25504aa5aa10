#pragma once

#include <string>
#include <string_view>

// text with A to Z read as a to z: how list tells paths apart and sorts
// them, and how words such as proxy: and prefix= compare. File names
// compare as Windows compares them (FoldedName).
inline std::string FoldedCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}
