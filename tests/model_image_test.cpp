/*
 * Tests the loading, indexing, editing and writing of OFP-generation MLOD models, whose LODs all
 * begin with SP3X. Each model is built with the test writer, loaded into a CModelImage, and then
 * checked through the image's field offsets and texts, its distinct paths or its written bytes.
 * The fixture keeps one temporary directory and one image across a test, so every load replaces
 * the state of the one before it. The damage, signature and failed-load tests all check the same
 * rule: a load that throws leaves the previous image's data, size and index untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/texture_field.h"
#include "sp3x_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

class ModelImageTest : public ::testing::Test {
protected:
    // Each call numbers its file, so earlier files in the same test are never overwritten.
    std::string Save(const std::string& bytes) { return m_dir.Write("model" + std::to_string(m_files++) + ".p3d", bytes); }
    void Load(const std::string& bytes) { test::LoadBytes(m_image, bytes); }
    void Load(const sp3x::Model& model) { Load(sp3x::Build(model)); }
    std::string WrittenBytes()
    {
        const std::string path = m_dir.Path("written.p3d");
        test::SaveFile(m_image, path);
        return test::ReadBytes(path);
    }
    bool EveryEntryInsideImage() const
    {
        for (const std::size_t field : test::FieldOffsets(m_image)) {
            // Each texture field is taken as 32 bytes, so a field counts as inside only if all 32
            // bytes lie before the image's end.
            if (field + 32 > static_cast<std::size_t>(m_image.Size()))
                return false;
        }
        return true;
    }

    test::TempDir m_dir;
    int m_files = 0;
    CModelImage m_image;
};

// Before any load, every operation is safe and does nothing.
TEST_F(ModelImageTest, FreshImageWritesAnEmptyFileAndHasNothingToReplace)
{
    // With nothing loaded, replacement still reports success, there are no paths, and Save writes
    // a zero-length file.
    EXPECT_TRUE(m_image.ReplaceTexturePaths("data", "x"));
    EXPECT_TRUE(m_image.Document().DistinctPaths(PathKind::texture).empty());
    EXPECT_EQ(WrittenBytes(), "");
}

// The walk finds each face's texture field where the writer put it, over
// records of every size the format's counts give and LODs of any shape.
TEST_F(ModelImageTest, TextureFieldsAreFoundWhereTheWriterWroteThem)
{
    // The shapes cover a face with no points or normals, more normals than points, and a LOD with
    // points but no faces. The tag and end-tag data lengths follow the counts, so every record
    // size moves the offsets differently.
    const struct {
        std::int32_t points, normals, faces;
    } shapes[] = {{0, 0, 1}, {8, 6, 3}, {3, 5, 2}, {1, 0, 0}};
    sp3x::Model model;
    for (const auto& shape : shapes) {
        sp3x::Lod lod;
        lod.points = shape.points;
        lod.normals = shape.normals;
        lod.faces.assign(static_cast<std::size_t>(shape.faces), {"data\\a.paa"});
        lod.tags = {{"#Mass#", std::string(4 * static_cast<std::size_t>(shape.points), '\x01')}};
        lod.endTagData = std::string(static_cast<std::size_t>(shape.normals), '!');
        Load(sp3x::Model{{lod}});
        std::vector<std::size_t> written;
        // The writer records where it put each texture field, and the walk must report exactly
        // those offsets, first per LOD and then for all four LODs in one file.
        sp3x::Build(sp3x::Model{{lod}}, &written);
        EXPECT_EQ(test::FieldOffsets(m_image), written) << shape.points << " " << shape.normals << " " << shape.faces;
        model.lods.push_back(lod);
    }
    std::vector<std::size_t> written;
    Load(sp3x::Build(model, &written));
    EXPECT_EQ(test::FieldOffsets(m_image), written);
}

TEST_F(ModelImageTest, SecondLodStartsFourBytesAfterTheEndTagData)
{
    sp3x::Lod first = sp3x::LodWithTextures({"a.paa", "b.paa"});
    first.tags = {{"#Mass#", std::string(12, '\x01')}, {"#Property#", "class\0house\0"s}};
    first.endTagData = "8 bytes!";
    sp3x::Lod second = sp3x::LodWithTextures({"c.paa"});
    Load(sp3x::Model{{first, second}});

    // Worked: 44 + 128 + 72 + 208 = 452, where 44 is the 12-byte file header, the 28-byte LOD
    // header and 4 more bytes. The 128 and 72 are the 8 points and 6 normals, and the 208 is the
    // two 104-byte faces.
    const std::size_t firstTag = 44 + 16 * 8 + 12 * 6 + 104 * 2;
    // Each tag is counted as 68 bytes plus its data: 12 for #Mass#, 12 for the #Property# text
    // with its two zeros, and 8 for the end tag. That gives 452 + 80 + 80 + 76 = 688.
    const std::size_t endTagEnd = firstTag + (68 + 12) + (68 + 12) + (68 + 8);
    const std::size_t secondLod = endTagEnd + 4;
    EXPECT_EQ(test::FieldOffsets(m_image),
              (std::vector<std::size_t>{40 + 200, 40 + 200 + 104, secondLod + 28 + 200}));
    EXPECT_EQ(test::FieldTexts(m_image), (std::vector<std::string>{"a.paa", "b.paa", "c.paa"}));
}

TEST_F(ModelImageTest, LodWithoutFacesIsStillSteppedOver)
{
    // A zero or negative face count means no faces, but the walk still has to cross the points,
    // normals and tags to reach the next LOD.
    for (std::int32_t faceCount : {0, -1, INT32_MIN}) {
        sp3x::Lod empty;
        empty.points = 3;
        empty.normals = 2;
        empty.faceCount = faceCount;
        empty.tags = {{"#Mass#", "abcd"}};
        Load(sp3x::Model{{empty, sp3x::LodWithTextures({"second\\lod.paa"})}});
        EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"second\\lod.paa"}) << faceCount;
    }
}

TEST_F(ModelImageTest, OnlyTheExactEndTagNameEndsTheTags)
{
    const struct {
        std::string name;
        bool endsTags;
    } cases[] = {
        {"#EndOfFile#", true},
        {"#EndOfFile#\0stale bytes after the zero"s, true},
        {"#endoffile#", false},
        {"#EndOfFile", false},
        {"#EndOfFile##", false},
        {"#EndOfFileX", false},
    };
    for (const auto& c : cases) {
        sp3x::Lod first = sp3x::LodWithTextures({"first.paa"});
        first.tags = {{c.name, "data"}};
        // When the name is the exact end tag, no further end tag is written, so the second LOD is
        // found only if the walk stops there. Otherwise a real end tag follows, and the near-miss
        // name must be read as an ordinary tag.
        first.endTag = !c.endsTags;
        Load(sp3x::Model{{first, sp3x::LodWithTextures({"second.paa"})}});
        EXPECT_EQ(test::FieldTexts(m_image), (std::vector<std::string>{"first.paa", "second.paa"}))
            << c.name.c_str();
    }
}

TEST_F(ModelImageTest, NoLodsLeavesAnEmptyIndexAndWritesTheSameBytes)
{
    // A LOD count of zero or below yields a 12-byte header-only file that loads with no slots and
    // is written back unchanged.
    for (std::int32_t lodCount : {0, -1, INT32_MIN}) {
        Load(sp3x::Model{{sp3x::LodWithTextures({"previous.paa"})}});
        const std::string header = sp3x::Build(sp3x::Model{{}, lodCount, ""});
        ASSERT_EQ(header.size(), 12u);
        Load(header);
        EXPECT_EQ(m_image.Size(), 12);
        EXPECT_TRUE(m_image.Document().Slots().empty());
        EXPECT_EQ(WrittenBytes(), header);
    }
}

TEST_F(ModelImageTest, EmptyFileKeepsThePreviousImageAndWritesNothing)
{
    // The first empty load happens on a fresh image; the second happens after a real model was
    // loaded.
    Load("");
    EXPECT_EQ(m_image.Size(), 0);
    EXPECT_EQ(m_image.Data(), nullptr);
    EXPECT_TRUE(m_image.Document().Slots().empty());

    Load(sp3x::Model{{sp3x::LodWithTextures({"kept.paa"})}});
    const char* data = m_image.Data();
    Load("");
    EXPECT_EQ(m_image.Size(), 0);
    // After an empty load the data pointer still points at the previous buffer and the old fields
    // are still indexed, yet Size reports 0 and Save writes nothing.
    EXPECT_EQ(m_image.Data(), data);
    EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"kept.paa"});
    EXPECT_EQ(WrittenBytes(), "");
}

TEST_F(ModelImageTest, SecondLoadIndexesOnlyTheSecondFile)
{
    Load(sp3x::Model{{sp3x::LodWithTextures({"one.paa", "two.paa", "three.paa"})}});
    Load(sp3x::Model{{sp3x::LodWithTextures({"four.paa"})}});
    EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"four.paa"});
    // If the first load's three fields were kept, their offsets would fall beyond the shorter
    // second image.
    EXPECT_TRUE(EveryEntryInsideImage());
}

TEST_F(ModelImageTest, DistinctTextsAreEachNonEmptyTextOnceByteForByteInFirstFaceOrder)
{
    // The case differs ("A.paa" and "a.paa") so both must stay. The empty text is skipped, and a
    // full 32-byte text with no zero still counts as a path.
    Load(sp3x::Model{{sp3x::LodWithTextures({"b.paa", "b.paa", "", "A.paa", "b.paa", "a.paa"}),
                      sp3x::LodWithTextures({"A.paa", std::string(32, 'x'), "c.paa"})}});
    EXPECT_EQ(m_image.DistinctPaths(PathKind::texture),
              (std::vector<std::string_view>{"b.paa", "A.paa", "a.paa", std::string(32, 'x'), "c.paa"}));
}

TEST_F(ModelImageTest, WriteGivesBackEveryByteButTheEditedFields)
{
    // The first field carries stale bytes after its zero, the second fills all 32 bytes, and the
    // third is empty; the tag name also has bytes after its zero. With no edit, the written file
    // must equal the input.
    sp3x::Lod lod = sp3x::LodWithTextures({"data\\a.paa\0stale name\x01\x02"s, std::string(32, 'x'), ""});
    lod.tags = {{"#Property#\0\xff\xfe"s, "lod\0geometry\0"s}};
    lod.resolution = sp3x::kGeometryResolution;
    const std::string original = sp3x::Build(sp3x::Model{{lod}, std::nullopt, "data\\\0trailing bytes"s});
    Load(original);
    EXPECT_EQ(WrittenBytes(), original);

    ASSERT_TRUE(m_image.ReplaceTexturePaths("data\\", "new\\", CLeadByteSet()));
    std::string expected = original;
    const std::size_t field = sp3x::FirstFaceOffset(8, 6);
    // Only the first field contains "data\\". Its first 31 bytes become "new\\a.paa" (9 bytes)
    // plus 22 zeros, which wipes the stale name, while byte 32 and every other byte stay as
    // written.
    expected.replace(field, 31, "new\\a.paa"s + std::string(22, '\0'));
    EXPECT_EQ(WrittenBytes(), expected);
}

// The dialog's load compares no signature; one that identifies the file
// refuses what is not an MLOD model, naming it for what it is.
TEST_F(ModelImageTest, SignaturesAreComparedOnlyByALoadThatIdentifiesTheFile)
{
    const std::string good = sp3x::Build(sp3x::Model{{sp3x::LodWithTextures({"a.paa"})}});
    const std::string twoLods = sp3x::Build(sp3x::Model{{sp3x::LodWithTextures({"a.paa"}), sp3x::LodWithTextures({"b.paa"})}});
    // Worked: the second LOD equals the one in good, whose size is good.size() - 12, so it starts
    // that many bytes before the end of twoLods.
    const std::size_t secondLod = twoLods.size() - (good.size() - 12);
    const auto overwritten = [](std::string bytes, std::size_t at, const std::string& with) {
        return bytes.replace(at, with.size(), with);
    };
    // The text only has to look like a Git LFS pointer file; its contents are never read as a
    // model.
    const std::string lfsPointer =
        "version https://git-lfs.github.com/spec/v1\noid sha256:4d7a2146\nsize 6219\n";
    const struct {
        const char* name;
        std::string bytes;
        std::optional<CModelFormatException::Cause> unidentified;  // nothing: the dialog's load takes it
        std::optional<CModelFormatException::Cause> identified;
        std::string problem;  // of the identifying load
    } cases[] = {
        {"file signature", overwritten(good, 0, std::string(8, '\xEE')), std::nullopt, CModelFormatException::foreign,
         "is not an MLOD model: it does not begin with MLOD (offset 0)"},
        {"lower-case file signature", overwritten(good, 0, "mlod"), std::nullopt, CModelFormatException::foreign,
         "is not an MLOD model: it does not begin with MLOD (offset 0)"},
        {"LOD signature", overwritten(good, 12, std::string(12, '\xDD')), std::nullopt, CModelFormatException::foreign,
         "is not an MLOD model: LOD 0 begins with neither SP3X nor P3DM (offset 12)"},
        {"second LOD's signature", overwritten(twoLods, secondLod, "SP3x"), std::nullopt, CModelFormatException::foreign,
         "is not an MLOD model: LOD 1 begins with neither SP3X nor P3DM (offset " + std::to_string(secondLod) + ")"},
        {"version and LOD versions", overwritten(overwritten(good, 4, "\xEE\xEE\xEE\xEE"), 16, std::string(8, '\xDD')),
         std::nullopt, std::nullopt, ""},
        // The LOD count of a small binarized model reads 0: the dialog takes it for an empty model.
        {"binarized model", "ODOL\x32\0\0\0\0\0\0\0"s + std::string(40, '\x07'), std::nullopt,
         CModelFormatException::binarized, "is a binarized model (ODOL version 50): only MLOD source models can be read"},
        {"binarized model too short for a version", "ODOL", CModelFormatException::damaged,
         CModelFormatException::binarized, "is a binarized model (ODOL): only MLOD source models can be read"},
        {"Git LFS pointer", lfsPointer, CModelFormatException::damaged, CModelFormatException::lfsPointer,
         "is a Git LFS pointer, not the model (fetch it with git lfs pull)"},
        {"text", "hello", CModelFormatException::damaged, CModelFormatException::foreign,
         "is not an MLOD model: it does not begin with MLOD (offset 0)"},
    };
    // Loads with every generation accepted and returns the cause of the refusal, or nothing if the
    // model loaded. The problem text is filled in only on a refusal.
    const auto causeOfLoad = [this](const std::string& bytes, ModelIdentification identification,
                                    std::string* problem) -> std::optional<CModelFormatException::Cause> {
        try {
            m_image.Load(CopyModelBytes(bytes, test::kModelName), test::kModelName, ModelGenerations::ofpAndLater,
                         identification);
            return std::nullopt;
        } catch (const CModelFormatException& e) {
            *problem = e.GetProblem();
            return e.m_cause;
        }
    };
    for (const auto& c : cases) {
        std::string problem;
        // The unidentified load is expected to refuse only inputs too short to walk, as damage;
        // the identifying load names each kind of file.
        EXPECT_EQ(causeOfLoad(c.bytes, ModelIdentification::none, &problem), c.unidentified) << c.name << ": " << problem;
        problem.clear();
        EXPECT_EQ(causeOfLoad(c.bytes, ModelIdentification::bySignatures, &problem), c.identified) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

struct Damage {
    const char* name;
    std::string bytes;
    std::string problem;
};

std::string Truncated(const sp3x::Model& model, std::size_t dropped)
{
    const std::string bytes = sp3x::Build(model);
    return bytes.substr(0, bytes.size() - dropped);
}

std::vector<Damage> DamagedFiles()
{
    const sp3x::Lod good = sp3x::LodWithTextures({"a.paa", "b.paa"});
    // This is the offset of the first tag: the first face offset, plus two 104-byte faces, plus 4
    // bytes.
    const std::size_t tags = sp3x::FirstFaceOffset(8, 6) + 2 * 104 + 4;
    sp3x::Lod hugeVertices = good;
    hugeVertices.pointCount = 0x01000000;
    sp3x::Lod backwards = good;
    backwards.pointCount = -1;  // 16 bytes back, still inside the image
    backwards.points = 0;
    backwards.normals = 0;
    sp3x::Lod moreFaces = good;
    moreFaces.faceCount = 3;
    sp3x::Lod noEndTag = good;
    noEndTag.endTag = false;
    sp3x::Lod longTag = good;
    longTag.tags = {{"#Mass#", "1234", 1000}};
    sp3x::Lod negativeTag = good;
    negativeTag.tags = {{"#Property#", "1234", -8}};
    sp3x::Lod wrappingVertices = good;
    wrappingVertices.pointCount = 0x10000000;  // 16 times it wraps to 0 in 32 bits
    wrappingVertices.normalCount = 0x7FFFFFFF;  // 12 times it wraps to -12
    wrappingVertices.points = 0;
    wrappingVertices.normals = 0;

    // Each problem text is matched anywhere in the message, so an entry may leave out the offset
    // that the full message carries.
    return {
        {"shorter than a header", "MLOD\x01\x01", "the file header is cut off by the end of the file (offset 0)"},
        {"a missing LOD", sp3x::Build(sp3x::Model{{good}, 2, ""}),
         "the header of LOD 1 is cut off by the end of the file"},
        {"vertices beyond the end", sp3x::Build(sp3x::Model{{hugeVertices}}),
         "the points and normals block of LOD 0 runs past the end of the file (offset 12)"},
        {"negative vertex count", sp3x::Build(sp3x::Model{{backwards}}),
         "the points and normals block of LOD 0 has a negative size (offset 12)"},
        {"wrapping vertex counts", sp3x::Build(sp3x::Model{{wrappingVertices}}),
         "the points and normals block of LOD 0 has a negative size (offset 12)"},
        {"more faces than the file holds", sp3x::Build(sp3x::Model{{moreFaces}}),
         "face 2 of LOD 0 is cut off by the end of the file"},
        {"faces cut short", Truncated(sp3x::Model{{good}}, 68 + 4 + 4 + 60), "face 1 of LOD 0 is cut off"},
        {"no end tag", sp3x::Build(sp3x::Model{{noEndTag}}),
         "the tag list of LOD 0 is cut off by the end of the file"},
        {"tag beyond the end", sp3x::Build(sp3x::Model{{longTag}}),
         ("tag \"#Mass#\" of LOD 0 runs past the end of the file (offset " + std::to_string(tags) + ")")},
        {"negative tag size", sp3x::Build(sp3x::Model{{negativeTag}}),
         "tag \"#Property#\" of LOD 0 has a negative size"},
        {"resolution cut short", Truncated(sp3x::Model{{good}}, 2), "LOD 0 runs past the end of the file"},
    };
}

TEST_F(ModelImageTest, DamagedFilesAreRefusedNamingFileAndPlaceAndKeepThePreviousImage)
{
    Load(sp3x::Model{{sp3x::LodWithTextures({"previous.paa"})}});
    // The pointer and size are recorded so each refused load can be shown to keep the very same
    // buffer, not just equal contents.
    const char* previous = m_image.Data();
    const std::int32_t previousSize = m_image.Size();
    for (const Damage& d : DamagedFiles()) {
        try {
            Load(d.bytes);
            ADD_FAILURE() << d.name << ": loaded";
        } catch (const CModelFormatException& e) {
            const std::string message = e.GetErrorMessage().Str();
            EXPECT_EQ(e.m_cause, CModelFormatException::damaged) << d.name;
            // Every message begins with the model name and the same fixed phrase; the part naming
            // the place follows it.
            EXPECT_EQ(message.find(test::kModelName.Str() + " is damaged or not an MLOD model: "), 0u) << message;
            EXPECT_NE(message.find(d.problem), std::string::npos) << d.name << ": " << message;
        }
        EXPECT_EQ(m_image.Data(), previous) << d.name;
        EXPECT_EQ(m_image.Size(), previousSize) << d.name;
        EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"previous.paa"}) << d.name;
    }
}

// A size that leads before the start of the image is damage like any other:
// the previous image stays, so that no later Save writes the damaged file
// under the previous model's list.
TEST_F(ModelImageTest, TagSizeBeforeTheStartOfTheImageIsRefusedAndKeepsThePreviousImage)
{
    Load(sp3x::Model{{sp3x::LodWithTextures({"previous.paa"})}});
    const char* previous = m_image.Data();
    sp3x::Lod second = sp3x::LodWithTextures({"second.paa"});
    // A size of -100000 would point far before the image's first byte, and the load must refuse it
    // as a negative size.
    second.tags = {{"#Mass#", "", -100000}};
    const std::string path = Save(sp3x::Build(sp3x::Model{{sp3x::LodWithTextures({"first.paa"}), second}}));
    try {
        test::LoadFile(m_image, path);
        ADD_FAILURE() << "loaded";
    } catch (const CModelFormatException& e) {
        // A load from a file names the file's path where a load from bytes names the model name.
        EXPECT_EQ(e.GetErrorMessage().Str().find(path + " is damaged or not an MLOD model: tag \"#Mass#\" of LOD 1 has a negative size"), 0u)
            << e.GetErrorMessage().Str();
    }
    EXPECT_EQ(m_image.Data(), previous);
    EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"previous.paa"});
}

TEST_F(ModelImageTest, LaterMlodFormatIsNamedAsSuch)
{
    std::string bytes = sp3x::Build(sp3x::Model{{sp3x::LodWithTextures({"a.paa"})}, 2, ""});
    // Only the first LOD's signature is changed to P3DM, and the LOD count is 2 while only one LOD
    // is written. So a refusal must come from the signature before any walk past the end could
    // fail.
    bytes.replace(12, 4, "P3DM");
    try {
        Load(bytes);
        ADD_FAILURE() << "loaded";
    } catch (const CModelFormatException& e) {
        EXPECT_EQ(e.m_cause, CModelFormatException::laterFormat);
        EXPECT_EQ(e.GetErrorMessage(), test::kModelName + " is in the later MLOD format (its LODs begin with P3DM), which "
                                                          "this tool does not edit; only OFP models with SP3X LODs can "
                                                          "be opened. veltrane-cli edits models of the later format.");
    }
}

// Failures before the walk (too large, no memory, a short read) keep the previous image.
class FailedLoadTest : public ModelImageTest {
protected:
    // The image is loaded before each test so that every failure can be checked against a known
    // previous image.
    void SetUp() override
    {
        Load(sp3x::Model{{sp3x::LodWithTextures({"previous.paa"})}});
        m_previousData = m_image.Data();
        m_previousSize = m_image.Size();
    }
    void ExpectPreviousImage() const
    {
        EXPECT_EQ(m_image.Data(), m_previousData);
        EXPECT_EQ(m_image.Size(), m_previousSize);
        EXPECT_EQ(test::FieldTexts(m_image), std::vector<std::string>{"previous.paa"});
    }
    // ftruncate extends the new file with a hole, so a file of any size costs no disk space.
    std::string SparseFile(off_t size)
    {
        const std::string path = m_dir.Path("sparse.p3d");
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_EQ(ftruncate(fd, size), 0);
        close(fd);
        return path;
    }

    const char* m_previousData = nullptr;
    std::int32_t m_previousSize = 0;
};

TEST_F(FailedLoadTest, FileOf2GiBIsRefusedNamingTheFile)
{
    // 1 << 31 is 2147483648, one byte past the largest 32-bit signed size, so the size check must
    // refuse it before anything is read.
    const std::string path = SparseFile(off_t{1} << 31);
    try {
        test::LoadFile(m_image, path);
        ADD_FAILURE() << "loaded";
    } catch (const CModelFormatException& e) {
        EXPECT_EQ(e.m_cause, CModelFormatException::tooLarge);
        EXPECT_EQ(e.GetErrorMessage(), (path + " is too large to be a model: 2147483648 bytes, and this "
                                               "tool takes models below 2 GB only").c_str());
    }
    ExpectPreviousImage();
}

TEST_F(FailedLoadTest, ShortReadIsEndOfFileNamingTheFile)
{
    // sysfs reports 4096 bytes for files that deliver a few.
    const char* shortFile = "/sys/kernel/mm/transparent_hugepage/enabled";
    // The test is skipped where the file is absent or unreadable.
    if (access(shortFile, R_OK) != 0)
        GTEST_SKIP() << shortFile << " is not here";
    try {
        test::LoadFile(m_image, shortFile);
        ADD_FAILURE() << "loaded";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        EXPECT_EQ(e.m_strFileName, shortFile);
    }
    ExpectPreviousImage();
}

TEST_F(FailedLoadTest, NoMemoryForTheImageIsCMemoryException)
{
    if (VELTRANE_SANITIZED)
        GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    // 0x7FFFFFFF bytes passes the size check, so the load reaches the allocation, which must fail
    // under the child's 512 MiB address-space limit.
    const std::string path = SparseFile(0x7FFFFFFF);
    // The address-space limit is set in a child, so that this process keeps its memory.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &limit);
        bool memoryException = false;
        try {
            test::LoadFile(m_image, path);
        } catch (const CMemoryException& e) {
            memoryException = e.GetErrorMessage() == "Out of memory.";
        } catch (...) {
        }
        const bool unchanged = m_image.Data() == m_previousData && m_image.Size() == m_previousSize &&
                               m_image.Document().Slots().size() == 1;
        // _exit ends the child without running the test framework's exit handlers. Its status
        // carries the result: 0 only if the memory exception was thrown and the image was
        // unchanged.
        _exit(memoryException && unchanged ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The parent fails the test unless the child exited normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
