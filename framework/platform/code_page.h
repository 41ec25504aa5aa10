#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/platform/lead_bytes.h"

// A code page of model texts, by its Windows number (1252, 1251, 932...), and
// the conversions between it and UTF-8, the text of the command line.
class CCodePage {
public:
    // Raises CCodePageError when the system knows no such code page.
    explicit CCodePage(unsigned number);
    // The system's ANSI code page on Windows; raises CCodePageError elsewhere.
    static CCodePage Ansi();

    unsigned Number() const { return m_nNumber; }
    // UTF-8 text in this code page, without any best fit: raises
    // CCodePageError naming the first character that it cannot hold.
    std::string FromUtf8(std::string_view text) const;
    // Bytes of this code page as UTF-8; bytes that stand for no character become U+FFFD.
    std::string ToUtf8(std::string_view bytes) const;
    // The bytes that begin a two-byte character.
    CLeadByteSet LeadBytes() const;

private:
    unsigned m_nNumber;
};

// What a conversion or a code page number failed at, as a sentence for the user.
class CCodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The code page that model texts are taken to be in when the user names none:
// on Windows the ANSI one, elsewhere none (their bytes are used as they are).
std::optional<CCodePage> SystemModelCodePage();

// The character that starts text (UTF-8), and its code point: "д" (U+0434).
std::string CharacterName(std::string_view text);
