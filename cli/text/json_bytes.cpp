/*
 * Turns raw bytes into JSON without losing any of them. Valid UTF-8 becomes a plain string;
 * anything else becomes an object that pairs the text with a hex copy of every byte.
 */
#include "cli/text/json_bytes.h"

#include <string>

namespace {

bool IsValidUtf8(const std::string& text)
{
    // With the default strict error handler, dump throws type_error on invalid UTF-8, so a dump
    // that succeeds proves the text valid.
    try {
        (void)nlohmann::ordered_json(text).dump();
        return true;
    } catch (const nlohmann::ordered_json::type_error&) {
        return false;
    }
}

std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The byte 0xA9 gives 'a' from its high nibble, then '9'.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

}  // namespace

nlohmann::ordered_json JsonBytes(std::string_view bytes)
{
    std::string text(bytes);
    if (IsValidUtf8(text))
        return text;
    return {{"text", std::move(text)}, {"hex", Hex(bytes)}};
}
