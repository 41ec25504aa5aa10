/*
 * Implements CCodePage on the Windows conversion functions, going through UTF-16. FromUtf8 checks
 * that the input is UTF-8, then that the code page holds every character, and only then converts,
 * so its error can name the first character that is missing; ToUtf8 and LeadBytes hand off to the
 * wide-text and lead-byte helpers.
 */
#include "framework/platform/code_page.h"

#include <windows.h>

#include "framework/platform/wide_text.h"

namespace {

bool IsUtf8(std::string_view text)
{
    // Empty text is accepted before the call, whose zero result would otherwise read as invalid;
    // MB_ERR_INVALID_CHARS makes any bad sequence give 0.
    return text.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                                 nullptr, 0) > 0;
}

// Whether the code page holds every character of text, with no best fit.
bool Holds(unsigned codePage, std::wstring_view text)
{
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    const int size = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &usedDefault);
    // Any other failure, or a character replaced by the default, means the text is not held.
    if (size > 0 || ::GetLastError() != ERROR_INVALID_FLAGS)
        return size > 0 && !usedDefault;
    // Code pages that take neither flag nor default: the text must come back unchanged.
    return WideText(codePage, NarrowText(codePage, text)) == text;
}

// The first character of text that the code page does not hold.
std::wstring_view FirstMissingCharacter(unsigned codePage, std::wstring_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // A surrogate pair is tested as one character, so a character beyond U+FFFF is not split
        // in two.
        const std::size_t length = IS_HIGH_SURROGATE(text[at]) && at + 1 < text.size() ? 2 : 1;
        if (!Holds(codePage, text.substr(at, length)))
            return text.substr(at, length);
        at += length;
    }
    // When each character fits alone but the whole text did not, the first character is named.
    return text.substr(0, 1);
}

}  // namespace

CCodePage::CCodePage(unsigned number) : m_nNumber(number)
{
    if (!::IsValidCodePage(number))
        throw CCodePageError("code page " + std::to_string(number) + " is not known here");
}

CCodePage CCodePage::Ansi()
{
    return CCodePage(::GetACP());
}

std::optional<CCodePage> SystemModelCodePage()
{
    return CCodePage::Ansi();
}

std::string CCodePage::FromUtf8(std::string_view text) const
{
    if (!IsUtf8(text))
        throw CCodePageError("is not UTF-8 text");
    // UTF-8 to UTF-8 needs no conversion once the text is known to be valid.
    if (m_nNumber == CP_UTF8)
        return std::string(text);
    const std::wstring wide = WideText(CP_UTF8, text);
    if (!Holds(m_nNumber, wide)) {
        const std::string missing = NarrowText(CP_UTF8, FirstMissingCharacter(m_nNumber, wide));
        throw CCodePageError("the character " + CharacterName(missing) + " is not in code page " + std::to_string(m_nNumber));
    }
    return NarrowText(m_nNumber, wide);
}

std::string CCodePage::ToUtf8(std::string_view bytes) const
{
    return NarrowText(CP_UTF8, WideText(m_nNumber, bytes));
}

CLeadByteSet CCodePage::LeadBytes() const
{
    return ReadLeadBytes(m_nNumber);
}
