/*
 * Maps a file name to a form in which names that differ only in letter case become equal: ASCII a
 * to z are raised to A to Z, and each two- or three-byte UTF-8 character is raised through a table
 * of case runs and written back as UTF-8. Bytes that begin no such sequence, such as lone
 * code-page bytes and four-byte forms, are copied as they are, so names that are not UTF-8 still
 * fold their ASCII letters. x\Café thus becomes X\CAFÉ, é's C3 A9 turning into C3 89.
 */
#include "cli/text/folded_name.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Lower-case letters from first to last, every step-th one, whose upper-case
// letter lies delta code points away.
struct CaseRun {
    char16_t first;
    char16_t last;
    // 1 for runs of consecutive letters, 2 where lower- and upper-case letters alternate: in
    // {0x0101, 0x012F, 2, -1} only the odd code points are lower case, each mapping to the one
    // below.
    std::uint8_t step;
    std::int16_t delta;
};

// Unicode 14's simple upper-case mappings (UnicodeData.txt) of the blocks
// named in the header, onto letters of the same blocks, without the micro sign.
constexpr std::array<CaseRun, 75> kCaseRuns = {{
    {0x00E0, 0x00F6, 1, -32}, {0x00F8, 0x00FE, 1, -32}, {0x00FF, 0x00FF, 1, 121}, {0x0101, 0x012F, 2, -1},
    {0x0133, 0x0137, 2, -1}, {0x013A, 0x0148, 2, -1}, {0x014B, 0x0177, 2, -1}, {0x017A, 0x017E, 2, -1},
    {0x0180, 0x0180, 1, 195}, {0x0183, 0x0185, 2, -1}, {0x0188, 0x0188, 1, -1}, {0x018C, 0x018C, 1, -1},
    {0x0192, 0x0192, 1, -1}, {0x0195, 0x0195, 1, 97}, {0x0199, 0x0199, 1, -1}, {0x019A, 0x019A, 1, 163},
    {0x019E, 0x019E, 1, 130}, {0x01A1, 0x01A5, 2, -1}, {0x01A8, 0x01A8, 1, -1}, {0x01AD, 0x01AD, 1, -1},
    {0x01B0, 0x01B0, 1, -1}, {0x01B4, 0x01B6, 2, -1}, {0x01B9, 0x01B9, 1, -1}, {0x01BD, 0x01BD, 1, -1},
    {0x01BF, 0x01BF, 1, 56}, {0x01C5, 0x01C5, 1, -1}, {0x01C6, 0x01C6, 1, -2}, {0x01C8, 0x01C8, 1, -1},
    {0x01C9, 0x01C9, 1, -2}, {0x01CB, 0x01CB, 1, -1}, {0x01CC, 0x01CC, 1, -2}, {0x01CE, 0x01DC, 2, -1},
    {0x01DD, 0x01DD, 1, -79}, {0x01DF, 0x01EF, 2, -1}, {0x01F2, 0x01F2, 1, -1}, {0x01F3, 0x01F3, 1, -2},
    {0x01F5, 0x01F5, 1, -1}, {0x01F9, 0x021F, 2, -1}, {0x0223, 0x0233, 2, -1}, {0x023C, 0x023C, 1, -1},
    {0x0242, 0x0242, 1, -1}, {0x0247, 0x024F, 2, -1}, {0x0371, 0x0373, 2, -1}, {0x0377, 0x0377, 1, -1},
    {0x037B, 0x037D, 1, 130}, {0x03AC, 0x03AC, 1, -38}, {0x03AD, 0x03AF, 1, -37}, {0x03B1, 0x03C1, 1, -32},
    {0x03C2, 0x03C2, 1, -31}, {0x03C3, 0x03CB, 1, -32}, {0x03CC, 0x03CC, 1, -64}, {0x03CD, 0x03CE, 1, -63},
    {0x03D0, 0x03D0, 1, -62}, {0x03D1, 0x03D1, 1, -57}, {0x03D5, 0x03D5, 1, -47}, {0x03D6, 0x03D6, 1, -54},
    {0x03D7, 0x03D7, 1, -8}, {0x03D9, 0x03EF, 2, -1}, {0x03F0, 0x03F0, 1, -86}, {0x03F1, 0x03F1, 1, -80},
    {0x03F2, 0x03F2, 1, 7}, {0x03F3, 0x03F3, 1, -116}, {0x03F5, 0x03F5, 1, -96}, {0x03F8, 0x03F8, 1, -1},
    {0x03FB, 0x03FB, 1, -1}, {0x0430, 0x044F, 1, -32}, {0x0450, 0x045F, 1, -80}, {0x0461, 0x0481, 2, -1},
    {0x048B, 0x04BF, 2, -1}, {0x04C2, 0x04CE, 2, -1}, {0x04CF, 0x04CF, 1, -15}, {0x04D1, 0x052F, 2, -1},
    {0x1E01, 0x1E95, 2, -1}, {0x1E9B, 0x1E9B, 1, -59}, {0x1EA1, 0x1EFF, 2, -1},
}};

char32_t UpperCase(char32_t code)
{
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    // Finds the last run starting at or below code, the only one that can hold it: for é, 0xE9,
    // that is {0x00E0, 0x00F6, 1, -32}, giving 0xC9.
    const auto after = std::upper_bound(kCaseRuns.begin(), kCaseRuns.end(), code,
                                        [](char32_t value, const CaseRun& run) { return value < run.first; });
    if (after == kCaseRuns.begin())
        return code;
    const CaseRun& run = *(after - 1);
    // Past the run's end or off its step, the code is no lower-case letter of the table: 0x0102
    // against {0x0101, 0x012F, 2, -1} is one off the step and stays.
    if (code > run.last || (code - run.first) % run.step != 0)
        return code;
    return static_cast<char32_t>(static_cast<std::int32_t>(code) + run.delta);
}

// The length of the UTF-8 sequence at the start of text that encodes a code
// point below U+10000, and the code point; 0 when the bytes are no such sequence.
std::size_t DecodeUtf8(std::string_view text, char32_t& code)
{
    // text must not be empty; FoldedName passes only the non-empty rest of the name.
    const auto lead = static_cast<unsigned char>(text[0]);
    // Leads C2 to DF start two bytes and E0 to EF three; C0 and C1 could only start overlong
    // forms, and four-byte leads give 0.
    const std::size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    code = lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    return length == 3 && code < 0x800 ? 0 : length;  // an overlong form stands for nothing
}

// Expects a code from 0x80 to 0xFFFF, the range the table maps onto: 0xC9 gives C3 89.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

std::string FoldedName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        char32_t code = byte;
        // An ASCII byte is one character; any other must decode as UTF-8 of two or three bytes.
        const std::size_t length = byte < 0x80 ? 1 : DecodeUtf8(name.substr(at), code);
        // A code-page-1252 É, byte C9, followed by a backslash is no sequence, so it and the
        // backslash pass unchanged.
        if (length == 0) {
            folded += name[at++];  // no character known here: the byte as it is
        } else if (length == 1) {
            folded += static_cast<char>(UpperCase(code));
            ++at;
        } else {
            AppendUtf8(folded, UpperCase(code));
            at += length;
        }
    }
    return folded;
}
