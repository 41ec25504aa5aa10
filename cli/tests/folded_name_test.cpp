// Names compared as Windows compares them: every letter upper-cased.
#include <gtest/gtest.h>

#include "cli/text/folded_name.h"

namespace {

TEST(FoldedNameTest, LettersOfEachScriptMatchTheirOtherCaseAndNothingElse)
{
    const struct {
        const char* name;
        const char* other;
        bool same;
    } cases[] = {
        {"Data\\Crate_CO.paa", "data\\crate_co.PAA", true},
        {"caf\xC3\xA9", "CAF\xC3\x89", true},                  // é É
        {"\xC3\xBF", "\xC5\xB8", true},                        // ÿ Ÿ, across blocks
        {"\xC5\x91", "\xC5\x90", true},                        // ő Ő
        {"\xC7\x86", "\xC7\x84", true},                        // ǆ Ǆ
        {"\xC7\x85", "\xC7\x84", true},                        // ǅ Ǆ
        {"\xD0\x96\xD1\x83\xD0\xBA", "\xD0\x96\xD0\xA3\xD0\x9A", true},  // Жук ЖУК
        {"\xD1\x91", "\xD0\x81", true},                        // ё Ё
        {"\xCF\x83\xCF\x82", "\xCE\xA3\xCE\xA3", true},        // σς ΣΣ
        {"\xE1\xBA\xA1", "\xE1\xBA\xA0", true},                // ạ Ạ
        {"\xC4\xB1", "I", false},                              // ı stays, as on Windows
        {"\xC5\xBF", "S", false},                              // ſ
        {"\xC2\xB5", "\xCE\x9C", false},                       // µ and Greek Μ
        {"\xC3\x9F", "SS", false},                             // ß has no one-letter upper case
        {"\xC3\xB7", "\xC3\x97", false},                       // ÷ × are no letters
        {"caf\xE9", "CAF\xC9", false},                         // bytes that are not UTF-8 stay as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldedName(c.name) == FoldedName(c.other), c.same) << c.name << " " << c.other;
}

TEST(FoldedNameTest, BytesThatAreNoCharacterPassUnchanged)
{
    for (const std::string bytes : {"\xE9.1", "\xC0\xAF", "\xE0\x80\x80", "\xF0\x9F\x98\x80", "\xC3", "\xED\xA0\x80"})
        EXPECT_EQ(FoldedName(bytes), bytes);
}

}  // namespace
