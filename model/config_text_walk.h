#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/platform/ansi_string.h"
#include "model/config_layout.h"

// Steps through a config file in the text form of the game's config grammar:
// classes with their bases, declarations and deletions, values (strings in
// double quotes with "" for a quote, or bare text up to the ';'), arrays,
// comments, and preprocessor lines, which it steps over whole without
// expanding them. A statement that is a macro, NAME; or NAME(...);, is
// stepped over too. It finds the strings that the rule takes for paths and
// where the comments lie, and stops with CModelFormatException (damaged),
// naming the line, where the text does not follow the grammar.
class CConfigTextWalk {
public:
    CConfigTextWalk(std::string_view text, CString fileName, ConfigPaths paths);
    ConfigIndex Run();

private:
    enum class TokenKind { end, word, string, mark };
    struct Token {
        TokenKind kind;
        std::size_t start;  // where it begins in the text
        std::string_view text;
        bool Is(char mark) const { return kind == TokenKind::mark && text.size() == 1 && text[0] == mark; }
    };

    Token Next();
    Token Peek();
    void SkipSpaceAndComments();
    void SkipPreprocessorLine();
    Token StringToken();
    Token WordToken();

    void Statements(std::size_t depth);
    void ClassStatement();
    void EntryStatement(const Token& name);
    void Value(const Token& name);
    void BareValue(const Token& name, Token token);
    void Array(const Token& name);
    void SkipBalanced(char open, char close, const Token& opening, std::string_view entry);
    void NoteStringsOfLine(std::size_t start, std::size_t end);
    void Expect(char mark, const char* what);
    Token ExpectWord(const char* what);
    std::string_view ClassName(const char* what);
    void NoteString(const Token& string, std::string_view entry, bool wholeValue);
    void NoteComment(std::size_t start, std::size_t end);

    [[noreturn]] void Fail(const std::string& problem, std::size_t offset) const;

    std::string_view m_text;
    CString m_fileName;
    ConfigPaths m_paths;
    std::size_t m_position = 0;
    bool m_bLineStart = true;  // nothing but spaces since the last line break
    std::vector<std::string> m_classes;  // the classes the walk is in, from the root down
    ConfigIndex m_index;
};
