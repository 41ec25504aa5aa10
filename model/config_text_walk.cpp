/*
 * Reads a config text by recursive descent: Run steps over a leading byte order mark and hands the
 * whole text to Statements, which reads class and entry statements and recurses into each class
 * body. Every token comes from Next, which first steps over spaces, comments and preprocessor
 * lines, noting comments and the strings of directives in the index. Peek undoes that noting.
 * Strings found in values, arrays, macro arguments and directives go through NoteString, which
 * keeps only those the path rule picks, each with its class path and entry name. Any departure
 * from the grammar ends the walk in Fail.
 */
#include "model/config_text_walk.h"

#include <algorithm>

#include "model/model_format_exception.h"

namespace {

// The UTF-8 byte order mark, which Run steps over so that it is not read as a word.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Each of these bytes is a token of its own and ends any word it follows.
constexpr std::string_view kMarks = "{};=:[],()+";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsWordByte(char c)
{
    // Anything that is not a space, a quote or a mark belongs to a word, so numbers, signs and a
    // '#' away from a line's start all end up in words.
    return !IsSpace(c) && c != '"' && kMarks.find(c) == std::string_view::npos;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

}  // namespace

CConfigTextWalk::CConfigTextWalk(std::string_view text, CString fileName, ConfigPaths paths)
    : m_text(text), m_fileName(std::move(fileName)), m_paths(paths)
{
}

ConfigIndex CConfigTextWalk::Run()
{
    m_index.layout.form = ConfigForm::text;
    if (m_text.starts_with(kByteOrderMark))
        m_position = kByteOrderMark.size();
    Statements(0);
    return std::move(m_index);
}

// Spaces, comments and preprocessor lines lie between tokens.
void CConfigTextWalk::SkipSpaceAndComments()
{
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (IsSpace(c)) {
            m_bLineStart = m_bLineStart || c == '\n';
            ++m_position;
        } else if (c == '#' && m_bLineStart) {
            SkipPreprocessorLine();
        } else if (m_text.substr(m_position, 2) == "//") {
            // A line comment ends before its line break, which the next pass reads as a space and
            // so marks a line start. At the file's end find gives npos, and min turns it into the
            // size.
            const std::size_t end = std::min(m_text.find('\n', m_position), m_text.size());
            NoteComment(m_position, end);
            m_position = end;
        } else if (m_text.substr(m_position, 2) == "/*") {
            const std::size_t end = m_text.find("*/", m_position + 2);
            if (end == std::string_view::npos)
                Fail("a comment /* has no end", m_position);
            NoteComment(m_position, end + 2);
            m_position = end + 2;
        } else {
            return;
        }
    }
}

// A line that ends in a backslash goes on on the next one.
void CConfigTextWalk::SkipPreprocessorLine()
{
    for (;;) {
        const std::size_t end = std::min(m_text.find('\n', m_position), m_text.size());
        const std::string_view line = m_text.substr(m_position, end - m_position);
        NoteStringsOfLine(m_position, end);
        // The position stays on the line break, so SkipSpaceAndComments reads it and sets the line
        // start for what follows.
        m_position = end;
        // Carriage returns are passed over when looking for the backslash, so a continued line
        // with CR LF ends still goes on. An empty line, or the file's end, ends the directive.
        const std::size_t last = line.find_last_not_of("\r");
        if (end == m_text.size() || last == std::string_view::npos || line[last] != '\\')
            return;
        // Steps over the line break so that the next pass reads the continued line.
        ++m_position;
    }
}

CConfigTextWalk::Token CConfigTextWalk::Next()
{
    SkipSpaceAndComments();
    if (m_position == m_text.size())
        return {TokenKind::end, m_position, {}};
    // Any token clears the flag, so a later '#' on the same line is read as part of a word.
    m_bLineStart = false;
    const char c = m_text[m_position];
    if (c == '"')
        return StringToken();
    if (kMarks.find(c) != std::string_view::npos)
        return {TokenKind::mark, m_position, m_text.substr(m_position++, 1)};
    return WordToken();
}

// What a look ahead steps over is noted when it is stepped over for good.
CConfigTextWalk::Token CConfigTextWalk::Peek()
{
    const std::size_t position = m_position;
    const bool lineStart = m_bLineStart;
    // Next can push slots and places through a directive's strings, and comments through
    // SkipSpaceAndComments. Places are cut back to the slot count because one place is pushed with
    // each slot.
    const std::size_t slots = m_index.slots.size();
    const std::size_t comments = m_index.layout.comments.size();
    const Token token = Next();
    m_position = position;
    m_bLineStart = lineStart;
    m_index.slots.resize(slots);
    m_index.layout.places.resize(slots);
    m_index.layout.comments.resize(comments);
    return token;
}

// The token's text is the string's as written between its quotes.
CConfigTextWalk::Token CConfigTextWalk::StringToken()
{
    const std::size_t start = m_position;
    for (std::size_t at = start + 1; at < m_text.size(); ++at) {
        // A string cannot span lines. A line break, or the end of the text, drops out of the loop
        // into Fail.
        if (m_text[at] == '\n' || m_text[at] == '\r')
            break;
        if (m_text[at] != '"')
            continue;
        // Two quotes in a row stand for one quote and do not close the string. For "a""b" the
        // token's text is a""b, still doubled, and the walk resumes after the last quote.
        if (at + 1 < m_text.size() && m_text[at + 1] == '"') {
            ++at;
            continue;
        }
        m_position = at + 1;
        return {TokenKind::string, start, m_text.substr(start + 1, at - start - 1)};
    }
    Fail("a string has no closing quote on its line", start);
}

CConfigTextWalk::Token CConfigTextWalk::WordToken()
{
    const std::size_t start = m_position;
    // Next comes here only on a word byte that starts no comment, so a word has at least one byte.
    // The word stops before a comment even without a space, so abc//x gives abc.
    while (m_position < m_text.size() && IsWordByte(m_text[m_position]) && m_text.substr(m_position, 2) != "//" &&
           m_text.substr(m_position, 2) != "/*")
        ++m_position;
    return {TokenKind::word, start, m_text.substr(start, m_position - start)};
}

// depth is the number of classes on m_classes. It decides whether the end of the text or a } is
// allowed here.
void CConfigTextWalk::Statements(std::size_t depth)
{
    for (;;) {
        const Token token = Next();
        if (token.kind == TokenKind::end) {
            if (depth > 0)
                Fail("class " + m_classes.back() + " has no closing }", token.start);
            return;
        }
        if (token.Is('}')) {
            if (depth == 0)
                Fail("a } closes no class", token.start);
            return;
        }
        // Extra semicolons between statements are stepped over.
        if (token.Is(';'))
            continue;
        if (token.kind != TokenKind::word)
            Fail("a statement cannot begin with " + Quoted(token.text), token.start);
        // Only the word class starts a class. Any other word, delete and enum among them, is an
        // entry's name or a macro.
        if (token.text == "class")
            ClassStatement();
        else
            EntryStatement(token);
    }
}

// class NAME;   class NAME : BASE { ... };   a name may be a macro, NAME(...)
void CConfigTextWalk::ClassStatement()
{
    const std::string_view name = ClassName("a class name after class");
    Token token = Next();
    if (token.Is(':')) {
        // The base name is read only to check its form and is not kept.
        ClassName("a base class name after :");
        token = Next();
    }
    if (token.Is(';')) {
        // A class declared without a body counts as an entry, not as a class.
        ++m_index.layout.entries;
        return;
    }
    if (!token.Is('{'))
        Fail("class " + std::string(name) + " has neither a body nor a ;", token.start);
    ++m_index.layout.classes;
    // The name is pushed before the body is read, so that strings in the body get this class in
    // their path.
    m_classes.emplace_back(name);
    Statements(m_classes.size());
    m_classes.pop_back();
    // The ; after a class's } is optional, so it is only peeked at and taken when it is there.
    if (Peek().Is(';'))
        Next();
}

// NAME = VALUE;   NAME[] = {...};   NAME[] += {...};   delete NAME;   MACRO;   MACRO(...);
void CConfigTextWalk::EntryStatement(const Token& name)
{
    const Token token = Next();
    if (name.text == "delete" && token.kind == TokenKind::word) {
        Expect(';', "a ; after the deleted class");
        ++m_index.layout.entries;
    } else if (name.text == "enum" && token.Is('{')) {
        SkipBalanced('{', '}', token, name.text);
        if (Peek().Is(';'))
            Next();
    } else if (token.Is('=')) {
        Value(name);
        ++m_index.layout.entries;
    } else if (token.Is('[')) {
        Expect(']', "a ] after [ in an array's name");
        const Token assign = Next();
        if (assign.Is('+'))
            Expect('=', "= after + in +=");
        else if (!assign.Is('='))
            Fail("array " + std::string(name.text) + " has no = or +=", assign.start);
        Array(name);
        Expect(';', "a ; after the array");
        ++m_index.layout.entries;
    } else if (token.Is('(')) {
        SkipBalanced('(', ')', token, name.text);
        if (Peek().Is(';'))
            Next();
    } else if (!token.Is(';')) {
        Fail(Quoted(name.text) + " is followed by " + (token.kind == TokenKind::end ? "the end of the file" : Quoted(token.text)),
             token.start);
    }
}

// A value is one string, or bare text up to a ; outside brackets.
void CConfigTextWalk::Value(const Token& name)
{
    const Token token = Next();
    // Only a string followed directly by ; is the whole value. Peek leaves the next token unread,
    // so for x = "a" + "b"; BareValue gets "a", reads + again and notes both strings as parts.
    if (token.kind == TokenKind::string && Peek().Is(';')) {
        Next();
        NoteString(token, name.text, true);
        return;
    }
    BareValue(name, token);
}

void CConfigTextWalk::BareValue(const Token& name, Token token)
{
    // The caller has already read the first token, so the loop handles it before calling Next.
    for (std::size_t depth = 0;; token = Next()) {
        if (token.kind == TokenKind::end)
            Fail("the value of " + std::string(name.text) + " has no ;", token.start);
        if (token.kind == TokenKind::string)
            NoteString(token, name.text, false);
        // All three bracket kinds share one depth, so x = f(a; b); ends only at the second ;. A
        // closing bracket of any kind lowers the depth.
        if (token.Is('(') || token.Is('[') || token.Is('{'))
            ++depth;
        else if ((token.Is(')') || token.Is(']') || token.Is('}')) && depth > 0)
            --depth;
        else if (token.Is(';') && depth == 0)
            return;
        else if (token.Is('}'))
            Fail("the value of " + std::string(name.text) + " has no ;", token.start);
    }
}

// { ELEMENT, ELEMENT, { ... } }: its strings are no material's paths.
void CConfigTextWalk::Array(const Token& name)
{
    const Token open = Next();
    if (!open.Is('{'))
        Fail("array " + std::string(name.text) + " does not begin with {", open.start);
    SkipBalanced('{', '}', open, name.text);
}

// Steps over everything up to the mark that closes opening; its strings
// belong to the entry.
void CConfigTextWalk::SkipBalanced(char open, char close, const Token& opening, std::string_view entry)
{
    // The caller has already read the opening mark, so counting starts at 1. Only the given pair
    // is counted; other brackets are ordinary tokens.
    for (std::size_t depth = 1; depth > 0;) {
        const Token token = Next();
        if (token.kind == TokenKind::end)
            Fail(std::string("a ") + open + " has no closing " + close, opening.start);
        if (token.kind == TokenKind::string)
            NoteString(token, entry, false);
        if (token.Is(open))
            ++depth;
        else if (token.Is(close))
            --depth;
    }
}

void CConfigTextWalk::Expect(char mark, const char* what)
{
    const Token token = Next();
    if (!token.Is(mark))
        Fail(std::string("expected ") + what, token.start);
}

// A class's name, with the arguments of a macro that makes it.
std::string_view CConfigTextWalk::ClassName(const char* what)
{
    const Token name = ExpectWord(what);
    if (!Peek().Is('('))
        return name.text;
    // For a name made by a macro, the text runs from the name to its closing ) as written, spaces
    // included: MACRO(a, b) stays MACRO(a, b).
    SkipBalanced('(', ')', Next(), name.text);
    return m_text.substr(name.start, m_position - name.start);
}

CConfigTextWalk::Token CConfigTextWalk::ExpectWord(const char* what)
{
    const Token token = Next();
    if (token.kind != TokenKind::word)
        Fail(std::string("expected ") + what, token.start);
    return token;
}

void CConfigTextWalk::NoteString(const Token& string, std::string_view entry, bool wholeValue)
{
    // ConfigPathKind decides from the entry name and from whether the string is the whole value. A
    // string it gives no kind is not noted.
    const std::optional<PathKind> kind = ConfigPathKind(m_paths, entry, wholeValue);
    if (!kind)
        return;
    // The token's text keeps doubled quotes, so any quote in it means the string was written with
    // "".
    const bool escaped = string.text.find('"') != std::string_view::npos;
    // The slot's offset is the first byte after the opening quote.
    m_index.slots.push_back({static_cast<std::uint32_t>(string.start + 1), *kind, SlotStorage::quoted, false, escaped});
    std::string classPath;
    // Classes CfgA and B give the path CfgA/B. At the root the path is empty.
    for (const std::string& name : m_classes)
        classPath += (classPath.empty() ? "" : "/") + name;
    m_index.layout.places.push_back({std::move(classPath), std::string(entry)});
}

// The strings of a preprocessor line, such as #include "FILE", belong to its directive.
void CConfigTextWalk::NoteStringsOfLine(std::size_t start, std::size_t end)
{
    const std::string_view line = m_text.substr(start, end - start);
    // The directive is the line's first word: for #include "a.b" it is #include. The search starts
    // at 1, so the first byte always belongs to it.
    const std::string_view directive = line.substr(0, line.find_first_of(" \t\r\"", 1));
    for (std::size_t quote = line.find('"'); quote != std::string_view::npos;) {
        std::size_t close = quote + 1;
        // Doubled quotes are stepped over two bytes at a time, as in StringToken.
        while (close < line.size() && (line[close] != '"' || (close + 1 < line.size() && line[close + 1] == '"')))
            close += line[close] == '"' ? 2 : 1;
        // A quote without a closing one on the line ends the scan without failing. The strings
        // before it are already noted.
        if (close >= line.size())
            return;
        // The token's start is the opening quote's offset in the whole text, so NoteString's +1
        // lands on the string's first byte.
        NoteString({TokenKind::string, start + quote, line.substr(quote + 1, close - quote - 1)}, directive, false);
        quote = line.find('"', close + 1);
    }
}

void CConfigTextWalk::NoteComment(std::size_t start, std::size_t end)
{
    m_index.layout.comments.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
}

void CConfigTextWalk::Fail(const std::string& problem, std::size_t offset) const
{
    // The line is 1 plus the number of line breaks before the offset. At the end token's offset,
    // every break counts.
    const auto line = 1 + std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    throw DamagedConfigException(m_fileName, problem, "line " + std::to_string(line));
}
