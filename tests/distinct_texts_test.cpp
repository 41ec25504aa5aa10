// The distinct list against a plain set, where its shortcuts could go wrong:
// texts that differ in a single byte anywhere, or only in their length,
// texts whose hashes are equal, and texture fields whose raw bytes differ
// beyond their text in more ways than it keeps.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/distinct_texts.h"
#include "model/model_image.h"
#include "model/path_replacement.h"
#include "p3dm_writer.h"
#include "sp3x_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// Each non-empty text once, in the order of first appearance, the plain way.
std::vector<std::string_view> FirstOfEach(const std::vector<std::string>& texts)
{
    std::set<std::string> seen;
    std::vector<std::string_view> distinct;
    for (const std::string& text : texts) {
        if (!text.empty() && seen.insert(text).second)
            distinct.push_back(text);
    }
    return distinct;
}

std::vector<std::string_view> Distinct(const std::vector<std::string>& texts)
{
    CDistinctTexts distinct;
    for (const std::string& text : texts)
        distinct.Add(text);
    return distinct.Take();
}

// Every length up to past two words beyond the first 32 bytes, and for each
// a text with each of its bytes changed in turn, added twice in mixed order:
// no byte may go unread and no length unnoticed.
TEST(DistinctTextsTest, TextsDifferingInOneByteOrInLengthAreEachKeptOnceInFirstOrder)
{
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= 50; ++length) {
        const std::string base(length, 'a');
        texts.push_back(base);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = base;
            changed[at] = 'b';
            texts.push_back(changed);
        }
        texts.push_back(std::string(length - 1, 'a') + '\0');  // the same words as a shorter text
    }
    std::vector<std::string> twice = texts;
    twice.insert(twice.end(), texts.rbegin(), texts.rend());
    EXPECT_EQ(Distinct(twice), FirstOfEach(twice));
}

// Texts of equal length whose words differ only where the hash cancels it.
TEST(DistinctTextsTest, TextsWithEqualHashesAreTold)
{
    const struct {
        const char* name;
        std::size_t length;
    } cases[] = {{"32 bytes, all in the words", 32}, {"40 bytes, 8 more bytes hashed after them", 40}};
    for (const auto& c : cases) {
        std::string one(c.length, 'p'), other = one;
        // A change of the first word that the third word's change undoes in the hash.
        other[0] ^= 0x01;
        other[16 + 4] ^= 0x08;
        ASSERT_EQ(CDistinctTexts::TextHash(one), CDistinctTexts::TextHash(other)) << c.name;
        EXPECT_EQ(Distinct({one, other, one, other}), (std::vector<std::string_view>{one, other})) << c.name;
    }
}

class DistinctFieldsTest : public ::testing::Test {
protected:
    std::vector<std::string_view> DistinctTextures(const std::vector<std::string>& fields)
    {
        test::LoadBytes(m_image, sp3x::Build(sp3x::Model{{sp3x::LodWithTextures(fields)}}));
        return m_image.DistinctPaths(PathKind::texture);
    }

    CModelImage m_image;
};

// Raw fields with equal hashes hold different texts.
TEST_F(DistinctFieldsTest, FieldsWithEqualHashesAreTold)
{
    std::string one = "data\\equal_hash_one.paa", other = one;
    one.resize(32, '\0');
    other[0] ^= 0x01;
    other[16 + 4] ^= 0x08;
    other.resize(32, '\0');
    ASSERT_EQ(CDistinctTexts::FieldHash(one.data()), CDistinctTexts::FieldHash(other.data()));
    const std::vector<std::string_view> textures = DistinctTextures({one, other, one});
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], one.c_str());
    EXPECT_EQ(textures[1], other.c_str());
}

// Stale bytes after the zero make a new raw field of the same text each
// time, more of them than the list remembers; a text first met after that
// is listed all the same, and the same text spelled with no zero at all too.
TEST_F(DistinctFieldsTest, StaleBytesAfterTheZeroNeverMakeAnotherText)
{
    std::vector<std::string> fields;
    for (std::uint32_t stale = 0; stale < 70'000; ++stale)
        fields.push_back("a.paa\0"s + std::string(reinterpret_cast<const char*>(&stale), sizeof stale));
    fields.push_back("b.paa\0stale"s);
    fields.push_back("a.paa\0"s);
    fields.push_back(std::string(32, 'a'));
    fields.push_back(std::string(32, 'a') + "beyond the field");
    EXPECT_EQ(DistinctTextures(fields), (std::vector<std::string_view>{"a.paa", "b.paa", std::string(32, 'a')}));
}

// A model of both generations, with proxies in both, paths of each kind in
// runs and in turn, and a field with stale bytes after its zero.
std::string MixedModel()
{
    sp3x::Lod ofp = sp3x::LodWithTextures({"data\\a.paa", "data\\a.paa\0stale"s, "Data\\B.paa", "data\\a.paa", ""});
    ofp.tags = {{"proxy:\\data\\wheel.01", std::string(9, '\1')}};
    p3dm::Lod later = p3dm::LodWithPaths({{"data\\c.paa", "data\\m.rvmat"}, {"data\\a.paa", ""}, {"data\\c.paa", "data\\n.rvmat"}});
    later.tags = {{"proxy:\\data\\door.01", std::string(9, '\1')}, {"proxy:\\data\\wheel.02", std::string(9, '\1')}};
    return p3dm::Build({{ofp, later, ofp}});
}

constexpr PathKind kKinds[] = {PathKind::texture, PathKind::material, PathKind::proxy};
using KindPaths = std::vector<std::vector<std::string>>;  // those of each of kKinds

// The paths of every kind as a pass over the slots of a fresh load lists them.
KindPaths PassedPaths(std::string_view bytes)
{
    CModelImage image;
    image.Load(CopyModelBytes(bytes, test::kModelName), test::kModelName, ModelGenerations::ofpAndLater);
    KindPaths paths;
    for (const PathKind kind : kKinds) {
        const std::vector<std::string_view> listed = image.DistinctPaths(kind);
        paths.emplace_back(listed.begin(), listed.end());
    }
    return paths;
}

KindPaths ListedPaths(const CModelImage& image)
{
    const ByPathKind<std::vector<std::string_view>> listed = image.Document().DistinctPaths(kModelPathKinds);
    KindPaths paths;
    for (const PathKind kind : kKinds)
        paths.emplace_back(listed[kind].begin(), listed[kind].end());
    return paths;
}

// The walk gathers what a pass over the slots would list, and an edit of
// either kind, in place or by a splice, makes the list follow the new bytes.
TEST(GatheredPathsTest, AreThePassesListBeforeAndAfterEveryEdit)
{
    const std::string bytes = MixedModel();
    CModelImage image;
    image.Load(CopyModelBytes(bytes, test::kModelName), test::kModelName, ModelGenerations::ofpAndLater,
               ModelIdentification::bySignatures, kModelPathKinds);
    EXPECT_EQ(ListedPaths(image), PassedPaths(bytes));

    ASSERT_TRUE(image.ReplaceTexturePaths("data\\a", "x\\a"));
    EXPECT_EQ(ListedPaths(image), PassedPaths(test::ImageBytes(image)));

    const CPathReplacement longer(image.Document(), kModelPathKinds, "data\\", "longer\\data\\", CLeadByteSet());
    ASSERT_TRUE(image.ReplaceAllOrNothing(longer));
    EXPECT_EQ(ListedPaths(image), PassedPaths(test::ImageBytes(image)));
    EXPECT_EQ(ListedPaths(image)[2], (std::vector<std::string>{"\\longer\\data\\wheel", "\\longer\\data\\door"}));
}

}  // namespace
