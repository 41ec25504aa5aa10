/*
 * Names the first UTF-8 character of a text for messages, decoding its code point by hand.
 */
#include "framework/platform/code_page.h"

#include <cstdio>

std::string CharacterName(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() < length)
        return "a byte that is not UTF-8";
    // The lead bits kept shrink as the length grows: "д" is D0 B4, so the length is 2, D0 & 1F =
    // 10, then 10 << 6 | 34 = 434, shown as U+0434.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    std::string name = "\"";
    return name.append(text.substr(0, length)).append("\" (").append(number).append(")");
}
