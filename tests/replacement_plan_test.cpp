/*
 * Checks CPathReplacement as a plan over the texture fields of one SP3X LOD. A plan lists each
 * changed path once, in first-face order, with its new text and count, and records the first
 * over-long result as a refusal. Making the plan writes nothing. Carrying a plan out through
 * ReplaceAllOrNothing must give the same bytes as ReplaceTexturePaths, and a refused plan must
 * leave the image unchanged.
 */
#include <gtest/gtest.h>

#include "model/model_image.h"
#include "model/path_replacement.h"
#include "sp3x_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

struct Change {
    std::string path, newPath;
    std::size_t count;
    bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << c.path << " -> " << c.newPath << " x" << c.count;
}

class ReplacementPlanTest : public ::testing::Test {
protected:
    void LoadFields(const std::vector<std::string>& fields)
    {
        test::LoadBytes(m_image, sp3x::Build(sp3x::Model{{sp3x::LodWithTextures(fields)}}));
    }
    // Copies the texture-kind plan's changes into Change values so whole lists can be compared and
    // printed.
    std::vector<Change> Plan(const std::string& source, const std::string& target,
                             const CLeadByteSet& leadBytes = CLeadByteSet()) const
    {
        std::vector<Change> changes;
        const CPathReplacement plan(m_image.Document(), PathKind::texture, source, target, leadBytes);
        for (const PathChange& c : plan.Changes())
            changes.push_back({c.path, c.newPath, c.count});
        return changes;
    }

    CModelImage m_image;
};

TEST_F(ReplacementPlanTest, ListsEachChangedPathOnceWithItsCountInFirstFaceOrderAndWritesNothing)
{
    // "Data\\x.paa" differs in case and is left out. The field with stale bytes holds the same
    // text as "data\\b.paa", so b counts 3, and b comes first because face 0 holds it.
    LoadFields({"data\\b.paa", "Data\\x.paa", "data\\a.paa", "data\\b.paa\0stale"s, "", "data\\a.paa", "data\\b.paa"});
    const std::string before = test::ImageBytes(m_image);
    const std::vector<Change> expected = {
        {"data\\b.paa", "addon\\data\\b.paa", 3},
        {"data\\a.paa", "addon\\data\\a.paa", 2},
    };
    EXPECT_EQ(Plan("data\\", "addon\\data\\"), expected);
    // Making a plan writes nothing to the image.
    EXPECT_EQ(test::ImageBytes(m_image), before);

    // Carrying the plan out and the dialog's substitution give the same bytes.
    const CPathReplacement plan(m_image.Document(), PathKinds::All(), "data\\", "addon\\data\\", CLeadByteSet());
    ASSERT_TRUE(m_image.ReplaceAllOrNothing(plan));
    const std::string planned = test::ImageBytes(m_image);
    test::LoadBytes(m_image, before);
    // The same model is reloaded and edited through ReplaceTexturePaths to compare the two routes.
    ASSERT_TRUE(m_image.ReplaceTexturePaths("data\\", "addon\\data\\", CLeadByteSet()));
    EXPECT_EQ(planned, test::ImageBytes(m_image));
    EXPECT_EQ(test::FieldTexts(m_image),
              (std::vector<std::string>{"addon\\data\\b.paa", "Data\\x.paa", "addon\\data\\a.paa", "addon\\data\\b.paa", "",
                                        "addon\\data\\a.paa", "addon\\data\\b.paa"}));
}

TEST_F(ReplacementPlanTest, OverLongPathIsPlannedWithItsFirstFaceAndLengthAndNothingIsWritten)
{
    // long30 is 5 + 21 + 4 = 30 bytes. Replacing the 5-byte "data\\" with the 7-byte "models\\"
    // gives 32 bytes, one over the 31 a field can hold with its zero.
    const std::string long30 = "data\\" + std::string(21, 'l') + ".paa";
    LoadFields({"data\\a.paa", long30, "data\\a.paa", long30});
    const std::string before = test::ImageBytes(m_image);
    const CPathReplacement plan(m_image.Document(), PathKind::texture, "data\\", "models\\", CLeadByteSet());
    ASSERT_EQ(plan.Changes().size(), 2u);
    ASSERT_TRUE(plan.FirstRefusal());
    const SlotRefusal& refusal = *plan.FirstRefusal();
    EXPECT_EQ(refusal.change.path, plan.Changes()[1].path);
    EXPECT_EQ(refusal.change.newPath, "models\\" + long30.substr(5));
    EXPECT_EQ(plan.Changes()[1].count, 2u);
    // Slot 1 is face 1, the first face holding long30; the change still counts both faces that
    // hold it.
    EXPECT_EQ(refusal.slot, 1u);
    EXPECT_EQ(m_image.PlaceOf(refusal.slot).lod, 0u);
    EXPECT_EQ(m_image.PlaceOf(refusal.slot).face, 1u);
    EXPECT_EQ(refusal.length, 32u);

    EXPECT_FALSE(m_image.ReplaceAllOrNothing(plan));
    EXPECT_EQ(test::ImageBytes(m_image), before) << "all or nothing";
}

TEST_F(ReplacementPlanTest, PathsWhoseTextStaysTheSameAreLeftOut)
{
    // 32 bytes with no zero fill the whole field.
    const std::string unterminated(32, 'u');
    LoadFields({"data\\a.paa\0stale"s, unterminated, "", "\x95\x5C"});
    const struct {
        std::string source, target;
    } cases[] = {{"", "x"}, {"data", "data"}, {"DATA", "x"}, {"uuuu", "uuuu"}};
    for (const auto& c : cases)
        EXPECT_TRUE(Plan(c.source, c.target).empty()) << c.source << " -> " << c.target;

    CLeadByteSet codePage932;
    // With 0x81–0x9F as lead bytes, 0x95 starts a character and the 0x5C after it is its second
    // byte, not a backslash. Without the set, that byte is replaced too.
    codePage932.AddRange(0x81, 0x9F);
    const Change plainPath = {"data\\a.paa", "data/a.paa", 1};
    EXPECT_EQ(Plan("\\", "/", codePage932), std::vector<Change>{plainPath});
    EXPECT_EQ(Plan("\\", "/"), (std::vector<Change>{plainPath, {"\x95\x5C", "\x95/", 1}}));
}

}  // namespace
