// veltrane-cli check on a generated addon tree: addons named by $PBOPREFIX$
// files, a root laid out like a P: drive, files in other letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "p3dm_writer.h"

namespace {

class CheckTest : public test::CliTest {
protected:
    void SetUp() override
    {
        Write("addons/vt_props/$PBOPREFIX$", "  \\vt\\props \r\nversion=2\r\n");
        // Folders that differ in case only, as a Linux disk may hold them: the file may be in either.
        Write("addons/vt_props/Data/Crate_CO.paa", "");
        Write("addons/vt_props/data/crate.rvmat", "");
        Write("addons/vt_props/box.p3d", "");
        Write("addons/vt_props/extra/$PBOPREFIX$", "vt/props/extra");
        Write("addons/vt_props/extra/y.paa", "");
        Write("P/ca/data/Road.paa", "");
        m_model = Write("addons/vt_props/crate.p3d", p3dm::Build({{CrateLod()}}));
    }

    static p3dm::Lod CrateLod()
    {
        p3dm::Lod lod = p3dm::LodWithPaths({
            {"vt\\props\\data\\crate_co.paa", "\\vt\\props\\data\\crate.rvmat"},
            {"vt\\props\\data\\missing.paa", "vt\\props\\data\\gone.rvmat"},
            {"VT\\Props\\Extra\\y.paa", ""},
            {"vt\\props\\extra\\z.paa", ""},
            {"a3\\data_f\\metal.paa", ""},
            {"#(argb,8,8,3)color(1,0,0,1)", ""},
            {"nofolder.paa", ""},
            {"vt\\propsx\\x.paa", ""},
            {"ca\\data\\road.paa", "ca\\data\\gone.rvmat"},
        });
        lod.tags = {{"proxy:\\vt\\props\\barrel.01", std::string(9, '\1')},
                    {"proxy:vt\\props\\Box.02", std::string(9, '\1')},
                    {"proxy:\\ca\\weapons\\m16.01", std::string(9, '\1')}};
        return lod;
    }

    std::string m_model;
};

TEST_F(CheckTest, MissingReferencesOfTheModelsOwnAddonAreListedByKind)
{
    const test::CliResult result = test::RunCli({"check", m_model});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "missing\ttexture\tvt\\props\\data\\missing.paa\n"
                          "missing\ttexture\tvt\\props\\extra\\z.paa\n"
                          "missing\tmaterial\tvt\\props\\data\\gone.rvmat\n"
                          "missing\tproxy\t\\vt\\props\\barrel\n");
}

TEST_F(CheckTest, RootsCoverTheirFirstFoldersAndTheRestIsExternal)
{
    const test::CliResult result = test::RunCli({"check", "--root", Path("P"), "--external", m_model});
    EXPECT_EQ(result.status, 1) << result.err;
    // The root holds ca\, so it covers the proxy's \ca\weapons\m16.p3d too.
    EXPECT_EQ(result.out, "external\ttexture\ta3\\data_f\\metal.paa\n"
                          "external\ttexture\tnofolder.paa\n"
                          "missing\ttexture\tvt\\props\\data\\missing.paa\n"
                          "missing\ttexture\tvt\\props\\extra\\z.paa\n"
                          "external\ttexture\tvt\\propsx\\x.paa\n"
                          "missing\tmaterial\tca\\data\\gone.rvmat\n"
                          "missing\tmaterial\tvt\\props\\data\\gone.rvmat\n"
                          "missing\tproxy\t\\ca\\weapons\\m16\n"
                          "missing\tproxy\t\\vt\\props\\barrel\n");
}

TEST_F(CheckTest, KindsAskedForAloneAndNothingMissingExitsWith0)
{
    test::CliResult result = test::RunCli({"check", "--kind", "proxy", m_model});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "missing\tproxy\t\\vt\\props\\barrel\n");

    const std::string sound = Write("addons/vt_props/sound.p3d", p3dm::Build({{p3dm::LodWithPaths({
                                                                     {"vt\\props\\data\\CRATE_co.paa", ""},
                                                                     {"a3\\data_f\\metal.paa", ""},
                                                                 })}}));
    result = test::RunCli({"check", sound});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(CheckTest, SeveralModelsHeadOnlyTheirOwnLinesAndAddonsBelowAFolderAreFound)
{
    const std::string sound = Write("addons/vt_props/sound.p3d", p3dm::Build({{p3dm::LodWithPaths({{"vt\\props\\data\\crate_co.paa", ""}})}}));
    Write("elsewhere/uses_extra.p3d", p3dm::Build({{p3dm::LodWithPaths({{"vt\\props\\extra\\gone.paa", ""}})}}));
    // The box is an empty file: it fails to load, and the others are checked.
    const test::CliResult result = test::RunCli({"check", "--kind", "texture", Path("addons"), Path("elsewhere")});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "== " + m_model + "\nmissing\ttexture\tvt\\props\\data\\missing.paa\nmissing\ttexture\tvt\\props\\extra\\z.paa\n" +
                              "== " + Path("elsewhere/uses_extra.p3d") + "\nmissing\ttexture\tvt\\props\\extra\\gone.paa\n");
    EXPECT_NE(result.err.find(Path("addons/vt_props/box.p3d")), std::string::npos) << result.err;
}

// A model's paths are bytes of its author's code page; with --code-page they
// match the names on the disk, whatever the system's code page.
TEST_F(CheckTest, CodePageMatchesPathsOutsideAsciiWithTheFilesNames)
{
    std::ofstream(std::filesystem::path(Path("addons/vt_props/data")) / std::filesystem::path(u8"caf\u00e9.paa"));
    const std::string cafe = Write("addons/vt_props/cafe.p3d", p3dm::Build({{p3dm::LodWithPaths({
                                                                   {"vt\\props\\data\\caf\xE9.paa", ""},  // in code page 1252
                                                                   {"vt\\props\\data\\th\xE9.paa", ""},
                                                               })}}));
    const test::CliResult result = test::RunCli({"check", "--code-page", "1252", cafe});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "missing\ttexture\tvt\\props\\data\\th\xC3\xA9.paa\n");
}

TEST_F(CheckTest, JsonListsEachModelsReferences)
{
    const test::CliResult result = test::RunCli({"check", "--json", "--kind", "material,proxy", m_model});
    EXPECT_EQ(result.status, 1);
    const nlohmann::json document = nlohmann::json::parse(result.out);
    EXPECT_EQ(document["models"][0]["path"], m_model);
    EXPECT_EQ(document["models"][0]["references"], nlohmann::json::parse(R"([
        {"status": "missing", "kind": "material", "reference": "vt\\props\\data\\gone.rvmat"},
        {"status": "missing", "kind": "proxy", "reference": "\\vt\\props\\barrel"}
    ])"));
}

// 0 clean, 1 a reference missing, 3 a model that could not be read, which
// wins over 1; with --json such a model is listed with why.
TEST_F(CheckTest, ExitStatusTellsCleanMissingAndUnreadableApart)
{
    const std::string clean = Write("addons/vt_props/clean.p3d", p3dm::Build({{p3dm::LodWithPaths({{"vt\\props\\extra\\y.paa", ""}})}}));
    const std::string damaged = Write("addons/vt_props/damaged.p3d", p3dm::Build({{CrateLod()}}).substr(0, 100));
    const std::string absent = Path("addons/vt_props/absent.p3d");
    const struct {
        std::vector<std::string> models;
        int status;
    } cases[] = {
        {{clean}, 0},
        {{m_model}, 1},
        {{damaged}, 3},
        {{absent}, 3},
        {{clean, damaged}, 3},
        {{m_model, damaged}, 3},
    };
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> arguments = {"check", "--kind", "texture"};
            if (json)
                arguments.push_back("--json");
            arguments.insert(arguments.end(), c.models.begin(), c.models.end());
            EXPECT_EQ(test::RunCli(arguments).status, c.status) << c.models.size() << " " << c.models.back() << " " << json;
        }
    }

    const test::CliResult result = test::RunCli({"check", "--json", "--kind", "texture", clean, damaged, absent});
    const nlohmann::json models = nlohmann::json::parse(result.out)["models"];
    ASSERT_EQ(models.size(), 3u) << result.out;
    EXPECT_EQ(models[0]["path"], clean);
    EXPECT_EQ(models[0]["references"], nlohmann::json::array());
    EXPECT_EQ(models[1]["path"], damaged);
    EXPECT_EQ(models[1]["error"].get<std::string>().find(damaged + ": is damaged or not an MLOD model: "), 0u) << models[1];
    EXPECT_EQ(models[2]["path"], absent);
    EXPECT_EQ(models[2]["error"], absent + " was not found.");
}

TEST_F(CheckTest, BadUsageExitsWith2)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"check"}, {"check", "--root", Path("no such folder"), m_model}, {"check", "--kind", "paths", m_model}}) {
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back();
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
