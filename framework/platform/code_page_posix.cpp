#include "framework/platform/code_page.h"

#include <cerrno>
#include <iconv.h>

namespace {

constexpr unsigned kUtf8 = 65001;
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string IconvName(unsigned number)
{
    return number == kUtf8 ? "UTF-8" : "CP" + std::to_string(number);
}

// One iconv conversion, byte by byte; it ends at the first byte it fails at.
class CIconv {
public:
    CIconv(unsigned to, unsigned from) : m_cd(::iconv_open(IconvName(to).c_str(), IconvName(from).c_str())) {}
    ~CIconv()
    {
        if (IsOpen())
            ::iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Appends the conversion of text to out; returns the errno it stopped
    // at (EILSEQ, EINVAL) with the rest of text left in it, or 0.
    int Convert(std::string_view& text, std::string& out)
    {
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        for (;;) {
            char buffer[256];
            char* put = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t result = ::iconv(m_cd, &in, &inLeft, &put, &room);
            const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer, static_cast<std::size_t>(put - buffer));
            if (error != E2BIG) {
                text = text.substr(text.size() - inLeft);
                return error;
            }
        }
    }

private:
    iconv_t m_cd;
};

bool IsUtf8(std::string_view text)
{
    std::string_view rest = text;
    std::string ignored;
    return CIconv(kUtf8, kUtf8).Convert(rest, ignored) == 0;
}

}  // namespace

CCodePage::CCodePage(unsigned number) : m_nNumber(number)
{
    if (!CIconv(kUtf8, number).IsOpen())
        throw CCodePageError("code page " + std::to_string(number) + " is not known here");
}

CCodePage CCodePage::Ansi()
{
    throw CCodePageError("there is no ANSI code page here");
}

std::optional<CCodePage> SystemModelCodePage()
{
    return std::nullopt;
}

std::string CCodePage::FromUtf8(std::string_view text) const
{
    if (!IsUtf8(text))
        throw CCodePageError("is not UTF-8 text");
    std::string out;
    if (CIconv(m_nNumber, kUtf8).Convert(text, out) != 0)
        throw CCodePageError("the character " + CharacterName(text) + " is not in code page " + std::to_string(m_nNumber));
    return out;
}

std::string CCodePage::ToUtf8(std::string_view bytes) const
{
    CIconv converter(kUtf8, m_nNumber);
    std::string out;
    while (converter.Convert(bytes, out) != 0) {
        out += kReplacement;
        bytes.remove_prefix(1);
    }
    return out;
}

// A lead byte alone is the start of a character that has not ended.
CLeadByteSet CCodePage::LeadBytes() const
{
    CLeadByteSet set;
    if (m_nNumber == kUtf8)
        return set;  // UTF-8 has no two-byte characters in the sense of the ANSI code pages
    for (unsigned value = 0x80; value <= 0xFF; ++value) {
        const char byte = static_cast<char>(value);
        std::string_view single(&byte, 1);
        std::string ignored;
        if (CIconv(kUtf8, m_nNumber).Convert(single, ignored) == EINVAL)
            set.AddRange(static_cast<unsigned char>(value), static_cast<unsigned char>(value));
    }
    return set;
}
