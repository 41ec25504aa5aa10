/*
 * Loads SP3X models built by the test writer into a CModelImage and checks the layout it reports.
 * Each LOD gets its face count and resolution, and endOfLods gives the byte offset where LOD data
 * stops. An empty image and a model with no LODs are checked too.
 */
#include <gtest/gtest.h>

#include "model/model_image.h"
#include "sp3x_writer.h"
#include "test_support.h"

using namespace std::string_literals;

namespace {

TEST(ModelLayout, GivesEachLodsFacesAndResolutionAndWhereTheLodsEnd)
{
    sp3x::Lod visual = sp3x::LodWithTextures({"a.paa", "b.paa", "c.paa"});
    visual.resolution = 1.5f;
    sp3x::Lod geometry = sp3x::LodWithTextures({"", ""});
    geometry.resolution = sp3x::kGeometryResolution;
    geometry.tags = {{"#Mass#", std::string(8, '\0')}};
    geometry.endTagData = "8 bytes!";
    sp3x::Lod memory;
    // A negative face count is written here; the layout is expected to report zero faces for this
    // LOD.
    memory.faceCount = -3;
    memory.resolution = sp3x::kMemoryResolution;
    // The literal suffix keeps the embedded zero and the bytes after it, so the size covers every
    // trailing byte; endOfLods is checked as the model size minus this size.
    const std::string trailing = "data\\\0stale"s;
    const std::string bytes = sp3x::Build(sp3x::Model{{visual, geometry, memory}, std::nullopt, trailing});

    CModelImage image;
    test::LoadBytes(image, bytes);
    const ModelLayout& layout = image.Layout();
    ASSERT_EQ(layout.lods.size(), 3u);
    EXPECT_EQ(layout.lods[0].faceCount, 3u);
    EXPECT_EQ(layout.lods[1].faceCount, 2u);
    EXPECT_EQ(layout.lods[2].faceCount, 0u);
    EXPECT_EQ(layout.lods[0].resolution, 1.5f);
    EXPECT_EQ(layout.lods[1].resolution, sp3x::kGeometryResolution);
    EXPECT_EQ(layout.lods[2].resolution, sp3x::kMemoryResolution);
    EXPECT_EQ(layout.endOfLods, bytes.size() - trailing.size());
}

TEST(ModelLayout, NoLodsEndAfterTheHeaderAndNoImageHasNone)
{
    CModelImage image;
    EXPECT_TRUE(image.Layout().lods.empty());
    test::LoadBytes(image, sp3x::Build(sp3x::Model{{}, 0, "tail"}));
    const ModelLayout& layout = image.Layout();
    EXPECT_TRUE(layout.lods.empty());
    // With no LODs, the LOD data ends right after the header, at byte 12.
    EXPECT_EQ(layout.endOfLods, 12u);
}

}  // namespace
