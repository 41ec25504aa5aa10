// veltrane-cli on models of both generations: textures, materials and
// proxies listed, replaced and described, each kind alone or all together.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "p3dm_writer.h"

namespace {

using namespace std::string_literals;

// Four faces: a material without texture, a texture with the w1 material, a procedural #(argb...)
// texture, and the same texture in capitals with the W2 material.
p3dm::Lod WorkerLod()
{
    p3dm::Lod lod = p3dm::LodWithPaths({
        {"", "ca\\worker\\data\\w1_worker.rvmat"},
        {"ca\\worker\\data\\body_co.paa", "ca\\worker\\data\\w1_worker.rvmat"},
        {"#(argb,8,8,3)color(0,0,0,1,co)", ""},
        {"CA\\Worker\\Data\\body_co.paa", "ca\\worker\\data\\W2_worker.rvmat"},
    });
    // Face 0 becomes a triangle whose unused fourth vertex slot holds 4711; the byte comparisons
    // in the replace test expect that value to survive.
    lod.faces[0].vertexCount = 3;
    lod.faces[0].vertices[3] = 4711;
    // Two proxy selections, the second spelled Proxy: with a capital and a three-digit suffix;
    // list strips the word and the suffix.
    lod.tags = {{"proxy:\\ca\\weapons\\RPG7_proxy.01", std::string(9, '\x01')},
                {"Proxy:\\ca\\weapons\\beretta.002", std::string(9, '\x01'), std::nullopt, 0}};
    return lod;
}

sp3x::Lod OfpLod()
{
    // One texture and the same RPG7 proxy as WorkerLod, so proxies are counted across LODs of both
    // generations.
    sp3x::Lod lod = sp3x::LodWithTextures({"ca\\worker\\data\\old.paa"});
    lod.tags = {{"proxy:\\ca\\weapons\\RPG7_proxy.01", std::string(9, '\x01')}};
    return lod;
}

using PathKindsTest = test::CliTest;

TEST_F(PathKindsTest, ListGivesTexturesThenMaterialsThenProxiesOrOnlyTheKindsAskedFor)
{
    const std::string model = Write("worker.p3d", p3dm::Build({{WorkerLod(), OfpLod()}}));
    // Each texture once with letter case ignored: face 3's capitalised body_co.paa is not
    // repeated, and # sorts before c.
    const std::string textures = "#(argb,8,8,3)color(0,0,0,1,co)\nca\\worker\\data\\body_co.paa\nca\\worker\\data\\old.paa\n";
    const std::string materials = "ca\\worker\\data\\w1_worker.rvmat\nca\\worker\\data\\W2_worker.rvmat\n";
    // Sorted without regard to case, so beretta comes before RPG7.
    const std::string proxies = "\\ca\\weapons\\beretta\n\\ca\\weapons\\RPG7_proxy\n";
    const struct {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{}, textures + materials + proxies},
        {{"--kind", "material"}, materials},
        {{"--kind", "proxy,texture"}, textures + proxies},
        {{"--kind=material", "--kind=proxy"}, materials + proxies},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"list"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(model);
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << arguments[1];
    }
    // An unknown kind is a usage error with status 2, and the message names it.
    const test::CliResult bad = test::RunCli({"list", "--kind", "texture,selection", model});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("selection"), std::string::npos) << bad.err;
}

TEST_F(PathKindsTest, ListFacesAndJsonShowMaterialsAndEachLodsGeneration)
{
    const std::string model = Write("worker.p3d", p3dm::Build({{WorkerLod(), OfpLod()}}));
    test::CliResult result = test::RunCli({"list", "--faces", model});
    EXPECT_EQ(result.status, 0) << result.err;
    // One line per face: LOD, face, texture and material, with an empty field where a face has
    // none.
    EXPECT_EQ(result.out, "0\t0\t\tca\\worker\\data\\w1_worker.rvmat\n"
                          "0\t1\tca\\worker\\data\\body_co.paa\tca\\worker\\data\\w1_worker.rvmat\n"
                          "0\t2\t#(argb,8,8,3)color(0,0,0,1,co)\t\n"
                          "0\t3\tCA\\Worker\\Data\\body_co.paa\tca\\worker\\data\\W2_worker.rvmat\n"
                          "1\t0\tca\\worker\\data\\old.paa\t\n");

    result = test::RunCli({"list", "--json", model});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json entry = nlohmann::json::parse(result.out)["models"][0];
    // Each LOD reports its generation as P3DM or SP3X, its face count and its resolution.
    EXPECT_EQ(entry["lods"], nlohmann::json::parse(R"([{"format": "P3DM", "faces": 4, "resolution": 1.0},
                                                       {"format": "SP3X", "faces": 1, "resolution": 1.0}])"));
    EXPECT_EQ(entry["materials"], nlohmann::json::parse(R"(["ca\\worker\\data\\w1_worker.rvmat", "ca\\worker\\data\\W2_worker.rvmat"])"));
    EXPECT_EQ(entry["proxies"], nlohmann::json::parse(R"(["\\ca\\weapons\\beretta", "\\ca\\weapons\\RPG7_proxy"])"));

    result = test::RunCli({"list", "--json", "--kind", "proxy", model});
    const nlohmann::json only = nlohmann::json::parse(result.out)["models"][0];
    // --kind proxy leaves the other kinds' keys out altogether rather than emptying them.
    EXPECT_FALSE(only.contains("textures"));
    EXPECT_FALSE(only.contains("materials"));
    EXPECT_EQ(only["proxies"].size(), 2u);
}

TEST_F(PathKindsTest, InfoNamesEachLodsGenerationAndCountsEachKind)
{
    const std::string model = Write("worker.p3d", p3dm::Build({{WorkerLod(), OfpLod()}}));
    const test::CliResult result = test::RunCli({"info", model});
    EXPECT_EQ(result.status, 0) << result.err;
    // One face is written in the singular; the distinct counts fold case as list does.
    EXPECT_NE(result.out.find("  LOD 0: P3DM, 4 faces, resolution 1\n  LOD 1: SP3X, 1 face, resolution 1\n"
                              "distinct textures: 3\ndistinct materials: 2\ndistinct proxies: 2\n"),
              std::string::npos)
        << result.out;
}

TEST_F(PathKindsTest, ReplaceEditsEveryKindOrTheOnesAskedForWithEveryOtherByteKept)
{
    // The s suffix keeps the string's embedded NUL; after is copied from before, so it must come
    // through the replace unchanged.
    const p3dm::Model before{{WorkerLod(), OfpLod()}, std::nullopt, "data\\\0stale"s};
    const struct {
        std::vector<std::string> kinds;
        std::string dryRun;
        std::string counted;  // in the summary line
        bool textures, materials, proxies;
    } cases[] = {
        {{},
         "texture\tca\\worker\\data\\body_co.paa\tmy\\ca\\worker\\data\\body_co.paa\t1\n"
         "texture\tca\\worker\\data\\old.paa\tmy\\ca\\worker\\data\\old.paa\t1\n"
         "material\tca\\worker\\data\\w1_worker.rvmat\tmy\\ca\\worker\\data\\w1_worker.rvmat\t2\n"
         "material\tca\\worker\\data\\W2_worker.rvmat\tmy\\ca\\worker\\data\\W2_worker.rvmat\t1\n"
         "proxy\t\\ca\\weapons\\RPG7_proxy\t\\my\\ca\\weapons\\RPG7_proxy\t2\n"
         "proxy\t\\ca\\weapons\\beretta\t\\my\\ca\\weapons\\beretta\t1\n",
         "4 faces, 3 selections", true, true, true},
        {{"--kind", "material"},
         "material\tca\\worker\\data\\w1_worker.rvmat\tmy\\ca\\worker\\data\\w1_worker.rvmat\t2\n"
         "material\tca\\worker\\data\\W2_worker.rvmat\tmy\\ca\\worker\\data\\W2_worker.rvmat\t1\n",
         "3 faces", false, true, false},
        {{"--kind", "proxy"},
         "proxy\t\\ca\\weapons\\RPG7_proxy\t\\my\\ca\\weapons\\RPG7_proxy\t2\n"
         "proxy\t\\ca\\weapons\\beretta\t\\my\\ca\\weapons\\beretta\t1\n",
         "0 faces, 3 selections", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds.empty() ? "all kinds" : c.kinds[1]);
        const std::string model = Write("worker.p3d", p3dm::Build(before));
        std::vector<std::string> arguments = {"replace", "--from", "ca\\", "--to", "my\\ca\\"};
        arguments.insert(arguments.end(), c.kinds.begin(), c.kinds.end());
        arguments.insert(arguments.end(), {"--in-place", model});
        std::vector<std::string> dryRun = arguments;
        // The same command with --dry-run right after replace, which must print the listing and
        // leave the file as built.
        dryRun.insert(dryRun.begin() + 1, "--dry-run");
        test::CliResult result = test::RunCli(dryRun);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.dryRun);
        EXPECT_EQ(test::ReadBytes(model), p3dm::Build(before));

        result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "replace: 1 model changed (" + c.counted + "), 0 unchanged, 0 failed\n");
        // The expected model applies the same edits to a copy of before, so every byte replace
        // does not edit, such as face 0's fourth vertex slot, must come out as built.
        p3dm::Model after = before;
        p3dm::Lod& later = std::get<p3dm::Lod>(after.lods[0]);
        sp3x::Lod& ofp = std::get<sp3x::Lod>(after.lods[1]);
        for (p3dm::Face& face : later.faces) {
            if (c.textures && face.texture.starts_with("ca\\"))
                face.texture = "my\\" + face.texture;
            if (c.materials && face.material.starts_with("ca\\"))
                face.material = "my\\" + face.material;
        }
        if (c.textures)
            ofp.faces[0].texture = "my\\" + ofp.faces[0].texture;
        if (c.proxies) {
            later.tags[0].name = "proxy:\\my\\ca\\weapons\\RPG7_proxy.01";
            later.tags[1].name = "Proxy:\\my\\ca\\weapons\\beretta.002";
            ofp.tags[0].name = "proxy:\\my\\ca\\weapons\\RPG7_proxy.01";
        }
        EXPECT_EQ(test::ReadBytes(model), p3dm::Build(after));
    }
}

TEST_F(PathKindsTest, OverLongSelectionNameRefusesTheModelNamingLodAndSelection)
{
    const std::string name = "proxy:\\ca\\" + std::string(48, 'w') + ".01";  // 61 bytes
    sp3x::Lod ofp = sp3x::LodWithTextures({"a.paa"});
    ofp.tags = {{name, std::string(9, '\x01')}};
    const std::string bytes = p3dm::Build({{WorkerLod(), ofp}});
    const std::string model = Write("worker.p3d", bytes);
    const test::CliResult result =
        test::RunCli({"replace", "--quiet", "--from", "\\ca\\", "--to", "\\myaddon\\ca\\", "--in-place", model});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, model + ": LOD 1 selection \"" + name +
                              "\": its name would become 69 bytes long, more than the 63 a selection name holds; the model is "
                              "not written\n");
    // The refused model is left as it was.
    EXPECT_EQ(test::ReadBytes(model), bytes);
}

}  // namespace
