/*
 * Tests texture path substitution in 32-byte face fields, both through the free functions
 * FindTexturePathPart and ReplaceAllOccurrences and through CModelImage::ReplaceTexturePaths. The
 * image cases cover leftmost non-overlapping matching, case-sensitive matching, which bytes of a
 * rewritten field are zeroed and which stay, and the 31-byte limit. Exceeding that limit stops a
 * run at the failing face and leaves earlier faces rewritten. Double-byte code pages are tested so
 * that a match never starts inside a character.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/model_image.h"
#include "model/texture_path_substitution.h"
#include "sp3x_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// An image of one LOD whose faces hold these 32-byte fields.
class SubstitutionTest : public ::testing::Test {
protected:
    void LoadFields(const std::vector<std::string>& fields)
    {
        test::LoadBytes(m_image, sp3x::Build(sp3x::Model{{sp3x::LodWithTextures(fields)}}));
    }
    // Reads all 32 raw bytes of a face's field, including bytes after its zero; at() throws if the
    // face index is out of range.
    std::string Field(std::size_t index) const { return std::string(m_image.Data() + test::FieldOffsets(m_image).at(index), 32); }
    bool Replace(const std::string& source, const std::string& target)
    {
        return m_image.ReplaceTexturePaths(CString(source), CString(target), m_leadBytes);
    }

    CModelImage m_image;
    CLeadByteSet m_leadBytes;
};

// Builds the expected field: the text, zeros up to byte 30, and the given byte in byte 31. The
// text must be at most 31 bytes.
std::string Padded(const std::string& text, char last = '\0')
{
    std::string field = text + std::string(31 - text.size(), '\0');
    return field + last;
}

TEST(FindTexturePathPart, SkipsSecondBytesOfDoubleByteCharacters)
{
    CLeadByteSet codePage932;
    codePage932.AddRange(0x81, 0x9F);
    codePage932.AddRange(0xE0, 0xFC);
    const std::string text = "\x95\x5C";
    // With the lead-byte set, 0x5C is the second byte of a character and is skipped, so nothing is
    // found. Without the set, it is found at offset 1.
    EXPECT_EQ(FindTexturePathPart(text, 0, "\\", codePage932), std::string::npos);
    EXPECT_EQ(FindTexturePathPart(text, 0, "\\", CLeadByteSet()), 1u);
    // The backslash after the two-byte character is found at offset 2.
    EXPECT_EQ(FindTexturePathPart("\x95\x5C\\a", 0, "\\", codePage932), 2u);
    // An empty needle searched from the end of "x" is found at that end, offset 1.
    EXPECT_EQ(FindTexturePathPart("x", 1, "", codePage932), 1u);
}

// The same results from the planning function and from the edit of a field.
TEST_F(SubstitutionTest, ReplacesEveryNonOverlappingOccurrenceLeftmostFirst)
{
    const struct {
        std::string text, source, target, expected;
    } cases[] = {
        {"data\\a.paa", "a", "A", "dAtA\\A.pAA"},
        {"aaa", "aa", "b", "ba"},
        {"aaaa", "aa", "a", "aa"},
        {"banana", "a", "aa", "baanaanaa"},
        {"baanaanaa", "a", "aa", "baaaanaaaanaaaa"},
        {"data\\tex\\a.paa", "tex\\", "", "data\\a.paa"},
        {"Data\\a.paa", "data", "x", "Data\\a.paa"},
        {"data/a.paa", "data\\", "x\\", "data/a.paa"},
        {"data\\a.paa", "", "x", "data\\a.paa"},
        {"", "", "x", ""},
        {"abc", "abcd", "x", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAllOccurrences(c.text, c.source, c.target, CLeadByteSet()), c.expected) << c.text;
        // Each case runs again as a one-face image to check that the field edit agrees with the
        // free function.
        LoadFields({c.text});
        EXPECT_TRUE(Replace(c.source, c.target)) << c.text;
        EXPECT_EQ(Field(0), Padded(c.expected)) << c.text;
    }
}

// LODs without faces hold no texture field: the pass succeeds and every byte stays.
TEST_F(SubstitutionTest, ModelWithoutFacesKeepsEveryByte)
{
    sp3x::Lod empty;
    empty.points = 3;
    // Tag data that looks like a path is not a texture field and must keep its bytes.
    empty.tags = {{"data", "data\\a.paa"}};
    const std::string bytes = sp3x::Build(sp3x::Model{{empty, empty}});
    test::LoadBytes(m_image, bytes);
    EXPECT_TRUE(Replace("data", "x"));
    EXPECT_EQ(test::ImageBytes(m_image), bytes);
}

TEST_F(SubstitutionTest, UnmatchedFieldsKeepAllTheirBytes)
{
    // 10 + 1 + 5 + 1 + 15 = 32 bytes. The capital D does not match, so every byte, stale ones
    // included, must stay.
    const std::string untouched = "Data\\a.paa\0stale\x01"s + std::string(15, '\x7F');
    LoadFields({untouched, "data\\b.paa\0old"s});
    EXPECT_TRUE(Replace("data\\", "new\\"));
    EXPECT_EQ(Field(0), untouched);
    // The matched field is rewritten whole, so "old" after its zero is cleared.
    EXPECT_EQ(Field(1), Padded("new\\b.paa"));
}

TEST_F(SubstitutionTest, EveryFaceWithThePathGetsTheSameResult)
{
    LoadFields({"data\\a.paa", "data\\a.paa", "other.paa", "data\\a.paa"});
    EXPECT_TRUE(Replace("data\\", "addon\\data\\"));
    EXPECT_EQ(test::FieldTexts(m_image),
              (std::vector<std::string>{"addon\\data\\a.paa", "addon\\data\\a.paa", "other.paa", "addon\\data\\a.paa"}));
}

TEST_F(SubstitutionTest, RewrittenFieldsAreZeroedUpToByte30AndKeepByte31)
{
    // The text, its zero, the stale bytes and 'z' filler make 31 bytes; the appended 0x55 is byte
    // 31, which the rewrite keeps.
    std::string field = "data\\tex\\a.paa\0stale bytes"s;
    field.resize(31, 'z');
    LoadFields({field + '\x55'});
    EXPECT_TRUE(Replace("tex\\", ""));
    EXPECT_EQ(Field(0), Padded("data\\a.paa", '\x55'));
}

TEST_F(SubstitutionTest, EmptySourceWritesEveryFieldBackFromItsOwnText)
{
    // Each field is 11 + 20 + 1 = 32 bytes. The empty source still rewrites every field from its
    // own text up to its zero, clearing the stale bytes and keeping byte 31.
    LoadFields({"a.paa\0stale"s + std::string(20, 'z') + "\x33", "\0old name"s + std::string(22, 'q') + "\x44"});
    EXPECT_TRUE(Replace("", "ignored"));
    EXPECT_EQ(Field(0), Padded("a.paa", '\x33'));
    EXPECT_EQ(Field(1), Padded("", '\x44'));
}

TEST_F(SubstitutionTest, SourceEqualToTargetOnlyClearsStaleBytes)
{
    LoadFields({"data\\a.paa\0stale"s, "other\0stale"s});
    EXPECT_TRUE(Replace("data", "data"));
    EXPECT_EQ(Field(0), Padded("data\\a.paa"));
    // The field without "data" is not rewritten: "other\0stale" plus 21 zeros is its loaded 32
    // bytes.
    EXPECT_EQ(Field(1), "other\0stale"s + std::string(21, '\0'));
}

TEST_F(SubstitutionTest, ResultOf31BytesIsTerminatedInByte31)
{
    // 7 + 20 + 4 = 31 bytes. The loaded field is 29 text bytes, a zero and two 0x66 bytes.
    const std::string path31 = "models\\" + std::string(20, 'b') + ".paa";
    ASSERT_EQ(path31.size(), 31u);
    LoadFields({"data\\" + std::string(20, 'b') + ".paa\0"s + std::string(2, '\x66')});
    EXPECT_EQ(Field(0)[31], '\x66');
    EXPECT_TRUE(Replace("data\\", "models\\"));
    // A 31-byte result needs byte 31 for its zero, so the kept 0x66 is overwritten.
    EXPECT_EQ(Field(0), path31 + '\0');
}

TEST_F(SubstitutionTest, ResultOf32BytesStopsTheRunAtThatFace)
{
    const std::string long30 = "data\\" + std::string(21, 'l') + ".paa";
    ASSERT_EQ(long30.size(), 30u);
    LoadFields({"data\\a.paa", long30, "data\\c.paa"});
    // Face 0 is already rewritten when face 1 fails, and face 2 is never reached. Unlike
    // ReplaceAllOrNothing, this run is not undone.
    EXPECT_FALSE(Replace("data\\", "models\\"));
    EXPECT_EQ(test::FieldTexts(m_image), (std::vector<std::string>{"models\\a.paa", long30, "data\\c.paa"}));
}

TEST_F(SubstitutionTest, TargetLongerThan31StopsAtTheFirstMatch)
{
    LoadFields({"other.paa", "data\\a.paa", "data\\b.paa"});
    // The 32-byte target fails at face 1, the first match. Face 0 had no match, so no field
    // changes.
    EXPECT_FALSE(Replace("data", std::string(32, 't')));
    EXPECT_EQ(test::FieldTexts(m_image), (std::vector<std::string>{"other.paa", "data\\a.paa", "data\\b.paa"}));
}

TEST_F(SubstitutionTest, TargetOf31BytesFitsAndOf32StopsTheRun)
{
    const std::string target31(31, 't');
    LoadFields({"a.paa", "b.paa"});
    // A 31-byte target fits with its zero in byte 31; one more byte fails and leaves field 1 as
    // loaded.
    EXPECT_TRUE(Replace("a.paa", target31));
    EXPECT_FALSE(Replace("b.paa", target31 + "u"));
    EXPECT_EQ(Field(0), target31 + '\0');
    EXPECT_EQ(Field(1), Padded("b.paa"));
}

TEST_F(SubstitutionTest, RunsCompound)
{
    LoadFields({"banana"});
    // The second run works on the first run's result, as in the "baanaanaa" case above.
    EXPECT_TRUE(Replace("a", "aa"));
    EXPECT_TRUE(Replace("a", "aa"));
    EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"baaaanaaaanaaaa"});
}

// Fields of 32 bytes without a zero, as newer tools write them.
TEST_F(SubstitutionTest, UnterminatedFieldIsA32ByteText)
{
    // 14 + 18 = 32 bytes with no zero, so the whole field is the text.
    const std::string full = "\\x\\kat\\addons\\pharma\\models\\iv\\k";
    ASSERT_EQ(full.size(), 32u);
    LoadFields({full});
    EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{full});
    // An empty source rewrites the field from its own 32-byte text, which does not fit in 31, so
    // the call fails and the field stays.
    EXPECT_FALSE(Replace("", ""));
    EXPECT_EQ(Field(0), full);
    // The 14-byte prefix becomes 3 bytes, leaving a 21-byte text padded with zeros; byte 31 keeps
    // the original last 'k'.
    EXPECT_TRUE(Replace("\\x\\kat\\addons\\", "\\k\\"));
    EXPECT_EQ(Field(0), Padded("\\k\\pharma\\models\\iv\\k", 'k'));
}

TEST_F(SubstitutionTest, DoubleByteCodePageNeverMatchesInsideACharacter)
{
    m_leadBytes.AddRange(0x81, 0x9F);
    m_leadBytes.AddRange(0xE0, 0xFC);
    LoadFields({"\x95\x5C", "a\\b"});
    // The backslash inside the two-byte character stays, and only the plain backslash in "a\\b"
    // becomes '/'.
    EXPECT_TRUE(Replace("\\", "/"));
    EXPECT_EQ(test::FieldTexts(m_image), (std::vector<std::string>{"\x95\x5C", "a/b"}));
}

}  // namespace
