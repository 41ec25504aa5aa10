// veltrane-cli on materials (.rvmat) of both forms beside models.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "rap_writer.h"

namespace {

using test::CliTest;
using test::Model;

// A text material whose surface and Stage1 texture sit under the given folder; StageTI's texture
// does not, so a replace of the folder changes two entries here and leaves
// a3\data_f\default_ti_ca.paa alone.
std::string TextMaterial(const std::string& folder)
{
    return "surfaceInfo = \"" + folder + "\\data\\glass.bisurf\";\r\n"
           "class Stage1 { texture = \"" + folder + "\\data\\glass_nohq.paa\"; uvSource = \"tex\"; };\r\n"
           "class StageTI { texture = \"a3\\data_f\\default_ti_ca.paa\"; };\r\n";
}

// The same shape in rapified form: one nested class and two values, both under the folder, so a
// replace of the folder also changes two entries.
std::string RapifiedMaterial(const std::string& folder)
{
    rap::Class stage;
    stage.entries = {rap::Value("texture", folder + "\\data\\metal_co.paa")};
    rap::File file;
    file.root.entries = {rap::Value("surfaceInfo", folder + "\\data\\metal.bisurf"), rap::Nested("Stage1", stage)};
    return rap::Build(file);
}

class MaterialTest : public CliTest {
protected:
    void SetUp() override
    {
        m_model = Write("addon/crate.p3d", Model({{"vt\\data\\crate_co.paa"}}));
        m_glass = Write("addon/data/glass.rvmat", TextMaterial("vt"));
        // The upper-case extension still makes this file count as a material.
        m_metal = Write("addon/data/Metal.RVMAT", RapifiedMaterial("vt"));
    }

    std::string m_model, m_glass, m_metal;
};

TEST_F(MaterialTest, ListTakesMaterialsBesideModelsInOnePathOrder)
{
    test::CliResult result = test::RunCli({"list", Path("addon")});
    EXPECT_EQ(result.status, 0) << result.err;
    // Metal.RVMAT comes before glass.rvmat because 'M' sorts before 'g' by byte. Within a material
    // the textures come first, sorted, so a3\... precedes vt\..., then the surfaces.
    EXPECT_EQ(result.out, "== " + m_model + "\nvt\\data\\crate_co.paa\n" +
                              "== " + m_metal + "\nvt\\data\\metal_co.paa\nvt\\data\\metal.bisurf\n" +
                              "== " + m_glass + "\na3\\data_f\\default_ti_ca.paa\nvt\\data\\glass_nohq.paa\nvt\\data\\glass.bisurf\n");

    // Named files keep the order given, glass before the model. The model has no surface, so only
    // its header line appears.
    result = test::RunCli({"list", "--kind", "surface", m_glass, m_model});
    EXPECT_EQ(result.out, "== " + m_glass + "\nvt\\data\\glass.bisurf\n== " + m_model + "\n");

    result = test::RunCli({"list", "--faces", m_glass});
    // Each line is class, entry and value, separated by tabs; surfaceInfo sits at the root, so its
    // class is empty and its line starts with a tab.
    EXPECT_EQ(result.out, "\tsurfaceInfo\tvt\\data\\glass.bisurf\nStage1\ttexture\tvt\\data\\glass_nohq.paa\n"
                          "StageTI\ttexture\ta3\\data_f\\default_ti_ca.paa\n");

    result = test::RunCli({"list", "--json", m_metal, m_model});
    const nlohmann::json document = nlohmann::json::parse(result.out);
    ASSERT_EQ(document["materials"].size(), 1u);
    EXPECT_EQ(document["materials"][0], nlohmann::json::parse(R"({"path": )" + nlohmann::json(m_metal).dump() + R"(,
        "size": )" + std::to_string(RapifiedMaterial("vt").size()) + R"(, "form": "rapified", "classes": 1, "entries": 2,
        "textures": ["vt\\data\\metal_co.paa"], "surfaces": ["vt\\data\\metal.bisurf"]})"));
    EXPECT_EQ(document["models"][0]["textures"], nlohmann::json::parse(R"(["vt\\data\\crate_co.paa"])"));
}

TEST_F(MaterialTest, ReplaceEditsMaterialsOfBothFormsAndCountsThemBesideModels)
{
    // One line per distinct old value: kind, old value, new value, number of entries.
    test::CliResult result = test::RunCli({"replace", "--dry-run", "--from", "vt\\", "--to", "tk\\", "--in-place", m_metal});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "texture\tvt\\data\\metal_co.paa\ttk\\data\\metal_co.paa\t1\n"
                          "surface\tvt\\data\\metal.bisurf\ttk\\data\\metal.bisurf\t1\n");
    EXPECT_EQ(result.err, "replace: 0 models would change (0 faces), 1 material would change (2 entries), 0 unchanged, "
                          "0 failed; nothing was written\n");

    // The new value is longer than the old, so both forms must grow. There are 2 entries in each
    // material and 1 face in the model, which gives 4 entries and 1 face.
    result = test::RunCli({"replace", "--from", "vt\\", "--to", "tk\\longer\\", "--in-place", Path("addon")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "replace: 1 model changed (1 face), 2 materials changed (4 entries), 0 unchanged, 0 failed\n");
    EXPECT_EQ(test::ReadBytes(m_glass), TextMaterial("tk\\longer"));
    EXPECT_EQ(test::ReadBytes(m_metal), RapifiedMaterial("tk\\longer"));
    EXPECT_EQ(test::ReadBytes(m_model), Model({{"tk\\longer\\data\\crate_co.paa"}}));
}

TEST_F(MaterialTest, ValueThatWouldTakeAQuoteRefusesTheMaterialAndADamagedOneIsNamed)
{
    // The new value would carry a quote, so the whole material is refused with status 1 and left
    // byte for byte as it was.
    test::CliResult result = test::RunCli({"replace", "--quiet", "--from", "glass_", "--to", "\"", "--in-place", m_glass});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, m_glass + ": Stage1/texture: \"vt\\data\\glass_nohq.paa\" would become \"vt\\data\\\"nohq.paa\", and a "
                                    "value takes no new quote and no line break; the material is not written\n");
    EXPECT_EQ(test::ReadBytes(m_glass), TextMaterial("vt"));

    const std::string damaged = Write("damaged.rvmat", "class Stage1\n{\n  texture = \"x.paa\";\n");
    result = test::RunCli({"list", damaged});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, damaged + ": is damaged or not in the config grammar: class Stage1 has no closing } (line 4)\n");
}

TEST_F(MaterialTest, InfoGivesAMaterialsFormShapeAndPaths)
{
    const test::CliResult result = test::RunCli({"info", m_glass});
    EXPECT_EQ(result.status, 0) << result.err;
    // Two classes (Stage1, StageTI) and four entries: surfaceInfo, two texture entries and
    // uvSource.
    EXPECT_EQ(result.out, "size: " + std::to_string(TextMaterial("vt").size()) +
                              " bytes\nform: text\nclasses: 2\nentries: 4\ndistinct textures: 2\ndistinct surfaces: 1\n");
}

}  // namespace
