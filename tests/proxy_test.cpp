// Proxies: selections whose names place another model, in both generations.
#include <gtest/gtest.h>

#include "model/model_image.h"
#include "model/path_replacement.h"
#include "model/proxy_name.h"
#include "p3dm_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// A proxy path is the text between a "proxy:" prefix, in any letter case, and a last dot followed
// only by digits. "PROXY:a.b.001" gives "a.b" and "proxy:.1" gives an empty path. A name lacking
// either part, such as "proxy:abc.0x", "proxy:01" or one with a leading space, gives no span.
TEST(ProxyPathPart, IsTheTextBetweenTheProxyPrefixInAnyCaseAndTheIndex)
{
    const struct {
        std::string name;
        std::optional<std::string> path;
    } cases[] = {
        {"proxy:\\ca\\weapons\\RPG7_proxy.01", "\\ca\\weapons\\RPG7_proxy"},
        {"Proxy:t72driver.01", "t72driver"},
        {"PROXY:a.b.001", "a.b"},
        {"proxy:.1", ""},
        {"proxy:abc", std::nullopt},
        {"proxy:abc.", std::nullopt},
        {"proxy:abc.0x", std::nullopt},
        {"proxy:", std::nullopt},
        {"proxy:01", std::nullopt},
        {"proxyx:a.01", std::nullopt},
        {"proxy\x1A" "a.01", std::nullopt},  // 0x1A is ':' but for the bit of letter case
        {"PROXY\x1A" "a.01", std::nullopt},
        {" proxy:a.01", std::nullopt},
        {"#Property#", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<ProxyPathSpan> span = ProxyPathPart(c.name);
        ASSERT_EQ(span.has_value(), c.path.has_value()) << c.name;
        if (span) {
            // Cutting the span out of the whole name shows that start counts from the first byte
            // of the name, prefix included.
            EXPECT_EQ(c.name.substr(span->start, span->length), *c.path) << c.name;
        }
    }
}

// Builds a tag's data as one 0x01 byte per point followed by one 0x02 byte per face; the proxies
// here use 8 and 1.
std::string Selection(std::size_t points, std::size_t faces)
{
    return std::string(points, '\x01') + std::string(faces, '\x02');
}

struct Proxy {
    std::size_t lod;
    std::string name, path;
    bool operator==(const Proxy&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Proxy& p) { return out << p.lod << " " << p.name << " [" << p.path << "]"; }

class ProxyTest : public ::testing::Test {
protected:
    // ofpAndLater is needed so that SP3X LODs and later-generation LODs in one file are both read.
    void Load(const std::string& bytes) { test::LoadBytes(m_image, bytes, ModelGenerations::ofpAndLater); }
    std::vector<Proxy> Proxies() const
    {
        std::vector<Proxy> proxies;
        // Each proxy slot is listed in the order ForEachSlot visits it, with its LOD from PlaceOf,
        // its name as stored and its path part.
        m_image.Document().ForEachSlot(PathKind::proxy, [&](std::size_t index, const PathSlot&, const SlotText& text) {
            proxies.push_back({m_image.PlaceOf(index).lod, std::string(text.stored), std::string(text.path)});
        });
        return proxies;
    }

    CModelImage m_image;
};

TEST_F(ProxyTest, ProxiesOfBothGenerationsAreFoundInFileOrder)
{
    sp3x::Lod ofp = sp3x::LodWithTextures({"a.paa"});
    // The zero in the flag name ends the stored text, so "stale" is expected to be absent.
    // "proxy:nodot" has no index and "#Mass#" no prefix, so neither is listed.
    ofp.tags = {{"proxy:t72driver.01", Selection(8, 1)}, {"#Mass#", "abcd"}, {"Proxy:\\ca\\flag.02\0stale"s, Selection(8, 1)},
                {"proxy:nodot", ""}};
    p3dm::Lod later = p3dm::LodWithPaths({{"", "a.rvmat"}});
    // This tag has empty data but is still expected in the list.
    later.tags = {{"proxy:\\ca\\weapons\\RPG7_proxy.01", Selection(8, 1)}, {"PROXY:x.001", "", std::nullopt, 0}};
    // The later LOD comes first in the file, so it is LOD 0, and its proxies are listed before the
    // SP3X ones.
    Load(p3dm::Build({{later, ofp}}));
    EXPECT_EQ(Proxies(), (std::vector<Proxy>{{0, "proxy:\\ca\\weapons\\RPG7_proxy.01", "\\ca\\weapons\\RPG7_proxy"},
                                             {0, "PROXY:x.001", "x"},
                                             {1, "proxy:t72driver.01", "t72driver"},
                                             {1, "Proxy:\\ca\\flag.02", "\\ca\\flag"}}));
}

// The path part changes; the prefix, the index and the selection's data stay.
TEST_F(ProxyTest, ReplacementRewritesThePathPartInBothGenerations)
{
    sp3x::Lod ofp = sp3x::LodWithTextures({"ca\\a.paa"});
    ofp.tags = {{"Proxy:\\ca\\flag.02\0stale bytes"s, Selection(8, 1)}, {"#Property#", "ca\\kept"}};
    p3dm::Lod later = p3dm::LodWithPaths({{"", "ca\\a.rvmat"}});
    later.tags = {{"proxy:\\ca\\weapons\\RPG7_proxy.001", Selection(8, 1), std::nullopt, 0}};
    Load(p3dm::Build({{later, ofp}}));

    // Only proxy paths are planned. The texture, the material and "#Property#" all hold "ca\\"
    // without a leading backslash and lie outside this kind, so they stay.
    const CPathReplacement plan(m_image.Document(), PathKind::proxy, "\\ca\\", "\\myaddon\\ca\\", CLeadByteSet());
    ASSERT_EQ(plan.Changes().size(), 2u);
    EXPECT_EQ(plan.Changes()[0].path, "\\ca\\weapons\\RPG7_proxy");
    EXPECT_EQ(plan.Changes()[0].count, 1u);
    // Both changes are selection names, so no place is counted.
    EXPECT_EQ(plan.SelectionsChanged(), 2u);
    EXPECT_EQ(plan.PlacesChanged(), 0u);
    ASSERT_TRUE(m_image.ReplaceAllOrNothing(plan));

    // The SP3X name field is written from byte 0, the rest of it zero.
    ofp.tags[0].name = "Proxy:\\myaddon\\ca\\flag.02";
    later.tags[0].name = "proxy:\\myaddon\\ca\\weapons\\RPG7_proxy.001";
    // Rebuilding with the new names gives the expected image: the stale bytes after the old zero
    // are gone, as the comment above says.
    EXPECT_EQ(test::ImageBytes(m_image), p3dm::Build({{later, ofp}}));
}

// An SP3X name is rewritten inside its own field: the index after the path
// moves within it, to the left or to the right.
TEST_F(ProxyTest, Sp3xNameFieldIsRewrittenInPlaceAsItShrinksOrGrows)
{
    const struct {
        std::string source, target, name;
    } cases[] = {
        {"\\ca\\", "\\", "Proxy:\\flag.02"},
        {"\\ca\\", "\\myaddon\\ca\\", "Proxy:\\myaddon\\ca\\flag.02"},
    };
    for (const auto& c : cases) {
        sp3x::Lod ofp = sp3x::LodWithTextures({"a.paa"});
        ofp.tags = {{"Proxy:\\ca\\flag.02\0stale"s, Selection(8, 1)}};
        Load(sp3x::Build(sp3x::Model{{ofp}}));
        const CPathReplacement plan(m_image.Document(), PathKind::proxy, c.source, c.target, CLeadByteSet());
        ASSERT_TRUE(m_image.ReplaceAllOrNothing(plan));
        ofp.tags[0].name = c.name;
        EXPECT_EQ(test::ImageBytes(m_image), sp3x::Build(sp3x::Model{{ofp}})) << c.name;
        // substr drops the 6-byte "Proxy:" and the 3-byte ".02", so "Proxy:\\flag.02" yields
        // "\\flag".
        EXPECT_EQ(Proxies(), (std::vector<Proxy>{{0, c.name, c.name.substr(6, c.name.size() - 9)}}));
    }
}

TEST_F(ProxyTest, Sp3xNameOver63BytesRefusesTheModelNamingLodAndSelection)
{
    const std::string name = "proxy:" + std::string(54, 'p') + ".01";  // 63 bytes
    sp3x::Lod ofp = sp3x::LodWithTextures({"a.paa"});
    ofp.tags = {{name, Selection(8, 1)}};
    const std::string bytes = sp3x::Build(sp3x::Model{{sp3x::LodWithTextures({}), ofp}});
    Load(bytes);

    // A replacement that leaves the text as it was plans no change and so cannot be refused.
    const CPathReplacement fits(m_image.Document(), PathKind::proxy, "pp", "pp", CLeadByteSet());
    EXPECT_TRUE(fits.Changes().empty());
    // Only the path part is rewritten. Its 54 'p' bytes each become "pq", giving 63 + 54 = 117
    // bytes against the name field's limit of 63.
    const CPathReplacement plan(m_image.Document(), PathKinds::All(), "p", "pq", CLeadByteSet());
    ASSERT_TRUE(plan.FirstRefusal());
    const SlotRefusal& refusal = *plan.FirstRefusal();
    EXPECT_EQ(refusal.reason, SlotRefusal::tooLong);
    EXPECT_EQ(m_image.Document().Slots()[refusal.slot].storage, SlotStorage::nameField);
    // The refused name is in LOD 1 because an empty textured LOD was built before it.
    EXPECT_EQ(m_image.PlaceOf(refusal.slot).lod, 1u);
    EXPECT_TRUE(m_image.PlaceOf(refusal.slot).proxy);
    EXPECT_EQ(refusal.stored, name);
    EXPECT_EQ(refusal.length, 63u + 54u);
    EXPECT_EQ(refusal.limit, 63u);
    // A refused plan is not carried out at all, so the image keeps its loaded bytes.
    EXPECT_FALSE(m_image.ReplaceAllOrNothing(plan));
    EXPECT_EQ(test::ImageBytes(m_image), bytes);
}

}  // namespace
