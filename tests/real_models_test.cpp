/*
 * Runs against model files found in a "real-models" directory and skips when there is none.
 * Loading then saving must give the file's exact bytes, and the expected counts of fields, LODs,
 * faces, proxies and materials must come out. For later-generation models, the tests also check
 * that a replacement keeps every byte outside the paths and that the reverse replacement restores
 * the file. Loading such a file without ofpAndLater must throw a laterFormat exception.
 */
#include <gtest/gtest.h>

#include "model/model_format_exception.h"
#include "model/model_image.h"
#include "model/path_replacement.h"
#include "test_support.h"

namespace {

class RealModelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_models = test::RealFilesDir("real-models");
        if (m_models.empty())
            GTEST_SKIP() << "no real models here";
    }
    std::string Model(const char* name) const { return (m_models / name).string(); }

    std::filesystem::path m_models;
    test::TempDir m_dir;
};

TEST_F(RealModelsTest, IndexAndWriteBackByteIdentical)
{
    const struct {
        const char* name;
        std::size_t faces;
    } cases[] = {{"tomahawk.p3d", 391}, {"kat_iv.p3d", 592}, {"empty_shape.p3d", 0}};
    for (const auto& c : cases) {
        CModelImage image;
        test::LoadFile(image, Model(c.name));
        // The number of texture field offsets is expected to equal the model's face count, zero
        // for the empty shape.
        EXPECT_EQ(test::FieldOffsets(image).size(), c.faces) << c.name;
        const std::string copy = m_dir.Path(c.name);
        // The copy goes into the test's temporary directory and is then compared byte for byte
        // with the source file.
        test::SaveFile(image, copy);
        EXPECT_EQ(test::ReadBytes(copy), test::ReadBytes(Model(c.name))) << c.name;
    }
}

TEST_F(RealModelsTest, TomahawkShowsItsTwoPaths)
{
    CModelImage image;
    test::LoadFile(image, Model("tomahawk.p3d"));
    std::set<std::string> lowered;
    // Texts are lowered byte by byte, through unsigned char so tolower never gets a negative
    // value, and empty texts are dropped. Paths that differ only in case therefore count once.
    for (std::string text : test::FieldTexts(image)) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!text.empty())
            lowered.insert(text);
    }
    EXPECT_EQ(lowered.size(), 2u);
}

TEST_F(RealModelsTest, LaterGenerationModelsAreIndexed)
{
    const struct {
        const char* name;
        std::size_t lods, faces, proxies;
        std::vector<std::string_view> materials;
    } cases[] = {
        {"p3dm_crate.p3d", 7, 305, 0, {"a3\\data_f\\penetration\\plastic.rvmat"}},
        {"worker_helper.p3d", 3, 232, 10,
         {"ca\\characters2\\civil\\worker\\data\\w1_worker.rvmat", "ca\\characters2\\civil\\worker\\data\\w2_worker.rvmat"}},
    };
    for (const auto& c : cases) {
        CModelImage image;
        // The default generation refuses these files, as the last test shows, so ofpAndLater is
        // passed.
        test::LoadBytes(image, test::ReadBytes(Model(c.name)), ModelGenerations::ofpAndLater);
        EXPECT_EQ(image.Layout().lods.size(), c.lods) << c.name;
        EXPECT_EQ(image.Layout().FaceCount(), c.faces) << c.name;
        std::size_t proxies = 0;
        // Only slots of the proxy kind are counted.
        image.Document().ForEachSlot(PathKind::proxy, [&proxies](std::size_t, const PathSlot&, const SlotText&) { ++proxies; });
        EXPECT_EQ(proxies, c.proxies) << c.name;
        EXPECT_EQ(image.DistinctPaths(PathKind::material), c.materials) << c.name;
    }
}

// Every kind of path edited, spliced longer and shorter: the bytes around the
// paths stay exactly as the model's author left them.
TEST_F(RealModelsTest, LaterGenerationModelsKeepEveryByteButTheEditedPaths)
{
    const struct {
        const char* name;
        std::string source, target;
        std::size_t changed;
    } cases[] = {
        {"p3dm_crate.p3d", "a3\\data_f\\", "myaddon\\data\\", 36},
        {"p3dm_crate.p3d", "#(argb,8,8,3)color(0.040,0.435,0.773,1.000,co)", "#(argb,1,1,1)color(1,0,0,1)", 240},
        {"worker_helper.p3d", "ca\\", "\\myaddon\\a2\\", 12},
        {"worker_helper.p3d", "\\ca\\weapons\\", "w\\", 9},
    };
    for (const auto& c : cases) {
        // Each failure is tagged with the model and source text, since one loop covers four edits.
        SCOPED_TRACE(std::string(c.name) + " " + c.source);
        const std::string original = test::ReadBytes(Model(c.name));
        CModelImage image;
        test::LoadBytes(image, original, ModelGenerations::ofpAndLater);
        // Bytes outside all path slots are recorded before the edit so they can be compared after
        // the paths change length.
        const std::string outside = test::BytesOutsidePaths(image.Document());
        const CPathReplacement plan(image.Document(), PathKinds::All(), c.source, c.target, CLeadByteSet());
        // In the second crate case the source is a procedural color texture text, which changes
        // 240 times.
        EXPECT_EQ(plan.ChangedCount(), c.changed);
        ASSERT_TRUE(image.ReplaceAllOrNothing(plan));
        EXPECT_NE(test::ImageBytes(image), original);
        EXPECT_EQ(test::BytesOutsidePaths(image.Document()), outside);

        // And back again, byte for byte.
        const CPathReplacement back(image.Document(), PathKinds::All(), c.target, c.source, CLeadByteSet());
        ASSERT_TRUE(image.ReplaceAllOrNothing(back));
        EXPECT_EQ(test::ImageBytes(image), original);
    }
}

TEST_F(RealModelsTest, LaterMlodFormatIsRefusedWithAClearMessage)
{
    CModelImage image;
    try {
        // LoadFile without a generation argument must throw here, so reaching the next line fails
        // the test.
        test::LoadFile(image, Model("p3dm_crate.p3d"));
        FAIL() << "p3dm_crate.p3d loaded";
    } catch (const CModelFormatException& e) {
        EXPECT_EQ(e.m_cause, CModelFormatException::laterFormat);
        // The message must match one built by LaterFormatException for the same path.
        EXPECT_EQ(e.GetErrorMessage(), LaterFormatException(Model("p3dm_crate.p3d")).GetErrorMessage());
    }
}

}  // namespace
