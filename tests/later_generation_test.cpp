// The later MLOD generation (P3DM levels of detail): its walk, its damage,
// and edits that splice its strings with every other byte kept.
#include <gtest/gtest.h>

#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/path_replacement.h"
#include "model/texture_path_substitution.h"
#include "p3dm_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// One face's texture and material, with its LOD and face index; equality lets EXPECT_EQ compare
// whole walks.
struct FacePaths {
    std::size_t lod, face;
    std::string texture, material;
    bool operator==(const FacePaths&) const = default;
};

// Lets gtest print a FacePaths in a failed comparison as "lod/face [texture] [material]".
std::ostream& operator<<(std::ostream& out, const FacePaths& f)
{
    return out << f.lod << "/" << f.face << " [" << f.texture << "] [" << f.material << "]";
}

// Collects what the image's face walk reports, in walk order. Each view is copied into an owned
// string so the list outlives the callback and can be compared across images.
std::vector<FacePaths> Faces(const CModelImage& image)
{
    std::vector<FacePaths> faces;
    image.ForEachFace([&](std::size_t lod, std::size_t face, std::string_view texture, std::string_view material) {
        faces.push_back({lod, face, std::string(texture), std::string(material)});
    });
    return faces;
}

// A LOD that holds what real files hold: a triangle with a stale 4th slot,
// empty textures and materials, a procedural texture, a long path of
// non-ASCII bytes, tags with data and an inactive one.
p3dm::Lod RealisticLod()
{
    // The path runs past 32 bytes and ends with non-ASCII bytes, so any fixed-size field or text
    // decoding would alter it.
    const std::string longPath = "ca\\characters2\\civil\\worker\\data\\" + std::string(40, 'w') + "_\xe9\xe8.paa";
    p3dm::Lod lod = p3dm::LodWithPaths({
        {"data\\body_co.paa", "data\\body.rvmat"},
        {"", "data\\body.rvmat"},
        {"#(argb,8,8,3)color(0.5,0.5,0.5,1,co)", ""},
        {longPath, ""},
        {"data\\body_co.paa", "data\\body.rvmat"},
    });
    // Face 1 is a triangle whose unused 4th vertex slot holds a stale value. The edit tests expect
    // this byte to survive a rewrite untouched.
    lod.faces[1].vertexCount = 3;
    lod.faces[1].vertices[3] = 0x7F7F7F7F;
    lod.tags = {{"#Property#", std::string(128, 'p')}, {"#Mass#", std::string(32, '\x01'), std::nullopt, 0}};
    lod.endTagData = "8 bytes!";
    return lod;
}

class LaterGenerationTest : public ::testing::Test {
protected:
    // Accepts both generations, so files with P3DM LODs are walked instead of refused.
    void Load(const std::string& bytes) { test::LoadBytes(m_image, bytes, ModelGenerations::ofpAndLater); }
    bool Replace(PathKinds kinds, const std::string& source, const std::string& target)
    {
        // The plan is built from the current document. ReplaceAllOrNothing then applies every
        // change or none, and returns false when it applies none.
        const CPathReplacement plan(m_image.Document(), kinds, source, target, CLeadByteSet());
        return m_image.ReplaceAllOrNothing(plan);
    }

    CModelImage m_image;
};

TEST_F(LaterGenerationTest, WalkFindsEveryFacesTextureAndMaterialInLodsOfBothGenerations)
{
    p3dm::Lod geometry = p3dm::LodWithPaths({{"", "a3\\data_f\\penetration\\plastic.rvmat"}});
    geometry.resolution = 1e13f;
    p3dm::Lod noFaces;
    noFaces.points = 4;
    noFaces.resolution = 1e15f;
    // The LOD in the middle has points but no faces and sits between two P3DM LODs. The trailing
    // bytes contain a zero and a path-like prefix, so they must not be mistaken for a field.
    const p3dm::Model model{{RealisticLod(), sp3x::LodWithTextures({"data\\old.paa"}), noFaces, geometry}, std::nullopt,
                            "data\\\0stale"s};
    const std::string bytes = p3dm::Build(model);
    Load(bytes);

    const ModelLayout& layout = m_image.Layout();
    ASSERT_EQ(layout.lods.size(), 4u);
    const LodFormat formats[] = {LodFormat::p3dm, LodFormat::sp3x, LodFormat::p3dm, LodFormat::p3dm};
    const std::size_t faceCounts[] = {5, 1, 0, 1};
    for (std::size_t lod = 0; lod < 4; ++lod) {
        EXPECT_EQ(layout.lods[lod].format, formats[lod]) << lod;
        EXPECT_EQ(layout.lods[lod].faceCount, faceCounts[lod]) << lod;
    }
    EXPECT_EQ(layout.lods[3].resolution, 1e13f);
    // The trailing "data\\\0stale" is 5 + 1 + 5 = 11 bytes, so the walk must end exactly 11 bytes
    // before the end of the file.
    EXPECT_EQ(layout.endOfLods, bytes.size() - 11);
    // Only the SP3X LOD has a fixed-size texture field; P3DM faces are reported only through the
    // face walk.
    EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"data\\old.paa"});

    std::vector<FacePaths> expected;
    const p3dm::Lod& realistic = std::get<p3dm::Lod>(model.lods[0]);
    for (std::size_t face = 0; face < realistic.faces.size(); ++face)
        expected.push_back({0, face, realistic.faces[face].texture, realistic.faces[face].material});
    expected.push_back({1, 0, "data\\old.paa", ""});
    // LOD 2 has no faces, so it adds nothing to the expected walk.
    expected.push_back({3, 0, "", "a3\\data_f\\penetration\\plastic.rvmat"});
    EXPECT_EQ(Faces(m_image), expected);
}

TEST_F(LaterGenerationTest, DistinctPathsOfEachKindInFirstPlaceOrder)
{
    // The distinct textures are body_co (from faces 0 and 4 and again from the SP3X LOD), the
    // procedural texture, the long path and Old.paa, giving 4. The empty texture is left out. The
    // only non-empty material is data\\body.rvmat.
    Load(p3dm::Build({{RealisticLod(), sp3x::LodWithTextures({"data\\body_co.paa", "data\\Old.paa"})}}));
    const std::vector<std::string_view> textures = m_image.DistinctPaths(PathKind::texture);
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_EQ(textures[0], "data\\body_co.paa");
    EXPECT_EQ(textures[3], "data\\Old.paa");
    EXPECT_EQ(m_image.DistinctPaths(PathKind::material), std::vector<std::string_view>{"data\\body.rvmat"});
}

// Splicing P3DM strings moves nothing but by the change in length: the file
// written with the new paths is the edited image, byte for byte.
TEST_F(LaterGenerationTest, ReplacementSplicesTexturesAndMaterialsAndKeepsEveryOtherByte)
{
    // Both P3DM LODs sit around an SP3X LOD, so spliced growth or shrinkage has to shift the SP3X
    // field and the LOD after it. The second SP3X texture has stale bytes after its zero.
    const p3dm::Model before{{RealisticLod(), sp3x::LodWithTextures({"data\\x.paa", "data\\x.paa\0stale"s}), RealisticLod()},
                             std::nullopt, "trailing \x01\x02"s};
    const struct {
        const char* name;
        PathKinds kinds;
        std::string source, target;
    } cases[] = {
        {"growing", PathKinds::All(), "data\\", "myaddon\\data\\"},
        {"shrinking", PathKinds::All(), "data\\", ""},
        {"same length, in place", PathKinds::All(), "data\\", "dat2\\"},
        {"materials only", PathKind::material, "data\\", "mat\\"},
        {"textures only", PathKind::texture, "body", "skin"},
        {"procedural texture", PathKind::texture, "0.5,0.5,0.5", "1,0,0"},
        {"non-ASCII bytes", PathKind::texture, "\xe9\xe8", "\xe0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads the original file, because the previous case's edit changed the image.
        Load(p3dm::Build(before));
        ASSERT_TRUE(Replace(c.kinds, c.source, c.target));

        // The expected file applies the same replacement to the model's own strings and is then
        // written by the test writer. Any byte the splice moves or drops wrongly shows up as a
        // difference.
        p3dm::Model after = before;
        for (p3dm::AnyLod& lod : after.lods) {
            if (p3dm::Lod* later = std::get_if<p3dm::Lod>(&lod)) {
                for (p3dm::Face& face : later->faces) {
                    if (c.kinds.Has(PathKind::texture))
                        face.texture = ReplaceAllOccurrences(face.texture, c.source, c.target, CLeadByteSet());
                    if (c.kinds.Has(PathKind::material))
                        face.material = ReplaceAllOccurrences(face.material, c.source, c.target, CLeadByteSet());
                }
            } else if (c.kinds.Has(PathKind::texture)) {
                for (sp3x::Face& face : std::get<sp3x::Lod>(lod).faces) {
                    // An SP3X field is rewritten up to byte 30, stale bytes and all.
                    const std::string text = face.texture.substr(0, face.texture.find('\0'));
                    const std::string replaced = ReplaceAllOccurrences(text, c.source, c.target, CLeadByteSet());
                    // An unchanged SP3X field keeps its stale bytes; only a changed one is written
                    // back as its new text alone.
                    if (replaced != text)
                        face.texture = replaced;
                }
            }
        }
        EXPECT_EQ(test::ImageBytes(m_image), p3dm::Build(after));
        // The edited image is indexed again: a second edit finds the new paths.
        EXPECT_EQ(Faces(m_image).size(), 12u);
    }
}

TEST_F(LaterGenerationTest, OverLongSp3xTextureRefusesTheWholeMixedModel)
{
    // The texture is 5 + 21 + 4 = 30 bytes. "models\\" is 2 bytes longer than "data\\", so the
    // text grows to 32 and the plan refuses it at the SP3X LOD, index 1.
    const std::string long30 = "data\\" + std::string(21, 'l') + ".paa";
    const std::string bytes = p3dm::Build({{RealisticLod(), sp3x::LodWithTextures({long30})}});
    Load(bytes);
    const CPathReplacement plan(m_image.Document(), PathKinds::All(), "data\\", "models\\", CLeadByteSet());
    ASSERT_TRUE(plan.FirstRefusal());
    EXPECT_EQ(m_image.PlaceOf(plan.FirstRefusal()->slot).lod, 1u);
    EXPECT_FALSE(m_image.ReplaceAllOrNothing(plan));
    // The refusal leaves the image as loaded, including the P3DM paths the plan could have
    // changed.
    EXPECT_EQ(test::ImageBytes(m_image), bytes);
    // Paths of the later generation have no limit.
    EXPECT_TRUE(Replace(PathKind::material, "data\\", std::string(300, 'm')));
}

TEST_F(LaterGenerationTest, PlanCountsFacesPerKindAndTheChangeInSize)
{
    Load(p3dm::Build({{RealisticLod()}}));
    const CPathReplacement plan(m_image.Document(), PathKinds::All(), "data\\", "addon\\data\\", CLeadByteSet());
    // The three changes are: body_co.paa on faces 0 and 4, the long path (which holds "data\\" in
    // its middle) on face 3, and body.rvmat on faces 0, 1 and 4.
    ASSERT_EQ(plan.Changes().size(), 3u);
    EXPECT_EQ(plan.Changes()[0].kind, PathKind::texture);
    EXPECT_EQ(plan.Changes()[0].path, "data\\body_co.paa");
    EXPECT_EQ(plan.Changes()[0].count, 2u);
    EXPECT_EQ(plan.Changes()[1].kind, PathKind::texture);
    EXPECT_EQ(plan.Changes()[1].count, 1u);
    EXPECT_EQ(plan.Changes()[2].kind, PathKind::material);
    EXPECT_EQ(plan.Changes()[2].count, 3u);
    EXPECT_EQ(plan.ChangedCount(), 6u);
    // Faces 0, 1, 3 and 4 change; faces 0 and 4 change both texture and material.
    EXPECT_EQ(plan.PlacesChanged(), 4u) << "a face whose texture and material change counts once";
    EXPECT_EQ(plan.SelectionsChanged(), 0u);
    // Each of the 6 changed strings grows by the 6 bytes of "addon\\", giving 36.
    EXPECT_EQ(plan.SizeChange(), 6 * 6);
}

// A file is read piece by piece as the walk goes: a model of several pieces
// whose paths cross their borders loads as it does from memory.
TEST_F(LaterGenerationTest, FileReadAsTheWalkGoesGivesTheSameImageAndIndex)
{
    const test::TempDir dir;
    // Each added point shifts every later byte, so across the 12 runs the long texture paths cross
    // the boundaries of the file's read pieces at different offsets.
    for (std::int32_t points = 0; points < 12; ++points) {
        p3dm::Lod lod;
        lod.points = points;
        for (int face = 0; face < 12000; ++face)
            lod.faces.push_back({std::string(100, static_cast<char>('a' + face % 26)), "m" + std::to_string(face)});
        const std::string bytes = p3dm::Build({{lod, RealisticLod()}, std::nullopt, "tail"});
        // 2u << 20 is 2 MiB; the 12000 faces with 100-byte textures keep every file above it.
        ASSERT_GT(bytes.size(), 2u << 20);
        CModelImage fromFile;
        test::LoadFile(fromFile, dir.Write("big.p3d", bytes), ModelGenerations::ofpAndLater);
        Load(bytes);
        EXPECT_EQ(test::ImageBytes(fromFile), bytes) << points;
        EXPECT_EQ(Faces(fromFile), Faces(m_image)) << points;
    }
}

struct Damage {
    const char* name;
    std::string bytes;
    std::string problem;
};

std::string Cut(const p3dm::Model& model, std::size_t kept)
{
    return p3dm::Build(model).substr(0, kept);
}

std::vector<Damage> DamagedFiles()
{
    const p3dm::Lod good = p3dm::LodWithPaths({{"a.paa", "a.rvmat"}});
    // Worked: 12 + 28 + 128 + 72 = 240, the first face after the file header, the LOD header, 8
    // points of 16 bytes and 6 normals of 12 bytes. tags is 240 + 72 (face record) + 6 ("a.paa"
    // with its zero) + 8 ("a.rvmat" with its zero) + 4 = 330. TAGG sits at 326.
    const std::size_t header = 12, faces = header + 28 + 16 * 8 + 12 * 6;
    const std::size_t tags = faces + 72 + 6 + 8 + 4;
    // Builds a one-LOD file from a copy of good with one field changed, so each case differs from
    // a valid file in one place only.
    const auto edited = [&good](void (*edit)(p3dm::Lod&)) {
        p3dm::Lod lod = good;
        edit(lod);
        return p3dm::Build({{lod}});
    };
    return {
        {"LOD header cut short", Cut({{good}}, header + 20), "the header of LOD 0 is cut off by the end of the file (offset 12)"},
        {"negative face count", edited([](p3dm::Lod& l) { l.faceCount = -1; }),
         "the point, normal or face count of LOD 0 is negative (offset 12)"},
        {"negative point count", edited([](p3dm::Lod& l) { l.pointCount = -2; }),
         "the point, normal or face count of LOD 0 is negative (offset 12)"},
        {"points past the end", edited([](p3dm::Lod& l) { l.pointCount = 0x7FFFFFFF; }),
         "the points and normals block of LOD 0 runs past the end of the file (offset 12)"},
        {"more faces than the file holds", edited([](p3dm::Lod& l) { l.faceCount = 2; }),
         "face 1 of LOD 0 is cut off by the end of the file"},
        {"five vertices", edited([](p3dm::Lod& l) { l.faces[0].vertexCount = 5; }),
         "face 0 of LOD 0 has 5 vertices, not 3 or 4 (offset " + std::to_string(faces) + ")"},
        {"face cut short", Cut({{good}}, faces + 50), "face 0 of LOD 0 is cut off by the end of the file"},
        {"texture without its zero", Cut({{good}}, faces + 72 + 3),
         "the texture of face 0 of LOD 0 has no end before the end of the file"},
        {"material without its zero", Cut({{good}}, faces + 72 + 6 + 4),
         "the material of face 0 of LOD 0 has no end before the end of the file"},
        {"no TAGG", edited([](p3dm::Lod& l) { l.tagg = "SP3X"; }),
         "the tag list of LOD 0 does not begin with TAGG (offset " + std::to_string(tags - 4) + ")"},
        {"tag name without its zero", Cut({{good}}, tags + 5), "the name of a tag of LOD 0 has no end before the end of the file"},
        {"negative tag size", edited([](p3dm::Lod& l) { l.tags = {{"#Mass#", "abcd", -3}}; }),
         "tag \"#Mass#\" of LOD 0 has a negative size (offset " + std::to_string(tags) + ")"},
        {"tag past the end", edited([](p3dm::Lod& l) { l.tags = {{"#Mass#", "abcd", 1000}}; }),
         "tag \"#Mass#\" of LOD 0 runs past the end of the file"},
        {"no end tag", edited([](p3dm::Lod& l) { l.endTag = false; }), "the tag list of LOD 0 is cut off by the end of the file"},
        {"resolution cut short", Cut({{good}}, p3dm::Build({{good}}).size() - 1), "LOD 0 runs past the end of the file"},
    };
}

TEST_F(LaterGenerationTest, DamageIsRefusedNamingWhatAndWhereAndKeepsThePreviousImage)
{
    // A P3DM model is loaded first so that each refused file can be checked against it.
    Load(p3dm::Build({{p3dm::LodWithPaths({{"previous.paa", ""}})}}));
    const std::string previous = test::ImageBytes(m_image);
    for (const Damage& d : DamagedFiles()) {
        try {
            Load(d.bytes);
            ADD_FAILURE() << d.name << ": loaded";
        } catch (const CModelFormatException& e) {
            EXPECT_EQ(e.m_cause, CModelFormatException::damaged) << d.name;
            const std::string message = e.GetErrorMessage().Str();
            // The whole expected text, problem included, must start the message. That fixes the
            // wording and the offset each case names.
            EXPECT_EQ(message.find(test::kModelName.Str() + " is damaged or not an MLOD model: " + d.problem), 0u)
                << d.name << ": " << message;
        }
        EXPECT_EQ(test::ImageBytes(m_image), previous) << d.name;
    }
}

// The dialog edits OFP's generation only: a file with any P3DM LOD is named
// as the later format, whether its walk ends well or not.
TEST_F(LaterGenerationTest, OfpOnlyLoadRefusesEveryFileWithLaterLodsAndKeepsThePreviousImage)
{
    const p3dm::Lod later = RealisticLod();
    const sp3x::Lod ofp = sp3x::LodWithTextures({"a.paa"});
    // Only the tag list's signature is broken, so the walk would fail; the refusal must still name
    // the later format and not damage.
    p3dm::Lod broken = later;
    broken.tagg = "XXXX";
    const std::string files[] = {
        p3dm::Build({{later}}),
        p3dm::Build({{ofp, later}}),
        p3dm::Build({{broken}}),
    };
    // The default load is expected to refuse every P3DM LOD, so an SP3X model is loaded as the
    // previous image.
    test::LoadBytes(m_image, sp3x::Build(sp3x::Model{{ofp}}));
    const std::string previous = test::ImageBytes(m_image);
    for (const std::string& bytes : files) {
        try {
            // The first file is wholly P3DM, the second has P3DM after a valid SP3X LOD, and the
            // third is damaged; each must be refused as the later format.
            test::LoadBytes(m_image, bytes);
            ADD_FAILURE() << "loaded";
        } catch (const CModelFormatException& e) {
            EXPECT_EQ(e.m_cause, CModelFormatException::laterFormat);
        }
        EXPECT_EQ(test::ImageBytes(m_image), previous);
        EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"a.paa"});
    }
}

}  // namespace
