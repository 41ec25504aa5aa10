// veltrane-cli check on generated addon trees: addons named by $PBOPREFIX$
// files, a root laid out like a P: drive, models and the materials they
// name, files in other letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli_fixture.h"
#include "p3dm_writer.h"

namespace {

namespace fs = std::filesystem;

// A later-generation model: a face per (texture, material), a selection per proxy name.
std::string PathsModel(const std::vector<std::pair<std::string, std::string>>& paths, const std::vector<std::string>& proxies = {})
{
    p3dm::Lod lod = p3dm::LodWithPaths(paths);
    for (const std::string& proxy : proxies)
        lod.tags.push_back({"proxy:" + proxy, std::string(9, '\1')});
    return p3dm::Build({{lod}});
}

// A text material: a stage per texture, and the surface when there is one.
std::string Material(const std::vector<std::string>& textures, const std::string& surface = "")
{
    std::string text = surface.empty() ? "" : "surfaceInfo = \"" + surface + "\";\r\n";
    // Stages are numbered from 1: two textures give Stage1 and Stage2, each line ending in CRLF
    // like the surface line.
    for (std::size_t stage = 0; stage < textures.size(); ++stage)
        text += "class Stage" + std::to_string(stage + 1) + " { texture = \"" + textures[stage] + "\"; };\r\n";
    return text;
}

// The lines that out gives for the file at path, its header first.
std::string Block(const std::string& out, const std::string& path)
{
    const std::size_t start = out.find("== " + path + "\n");
    if (start == std::string::npos)
        return std::string();
    // The block runs to the newline before the next header, or to the end: in "== a\nx\n== b\ny\n"
    // the block of a ends at index 6, so "== a\nx\n" is returned; an absent header gives an empty
    // text.
    const std::size_t end = out.find("\n== ", start);
    return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

class CheckTest : public test::CliTest {
protected:
    void SetUp() override
    {
        // The first line, trimmed of spaces and CR, gives the prefix \vt\props; the second line is
        // not taken as a prefix.
        Write("addons/vt_props/$PBOPREFIX$", "  \\vt\\props \r\nversion=2\r\n");
        // Folders that differ in case only, as a Linux disk may hold them: the file may be in either.
        Write("addons/vt_props/Data/Crate_CO.paa", "");
        // The model's crate_co.paa lies under Data and the material's crate_nohq under data, so
        // each is found through one spelling of the folder only.
        Write("addons/vt_props/data/crate_nohq.paa", "");
        Write("addons/vt_props/data/wood.bisurf", "");
        // Of the material's references crate_nohq.tga is found as crate_nohq.paa, gone_smdi.paa is
        // missing and default_ti_ca.paa under a3 is external; the surface file exists.
        m_material = Write("addons/vt_props/mat/crate.rvmat",
                           Material({"vt\\props\\data\\crate_nohq.tga", "vt\\props\\data\\gone_smdi.paa", "a3\\data_f\\default_ti_ca.paa"},
                                    "vt\\props\\data\\wood.bisurf"));
        // An empty file: found by name, so the proxy Box.02 resolves, but it fails to load when a
        // folder of models is checked.
        Write("addons/vt_props/box.p3d", "");
        // A nested addon with a longer prefix, written with slashes: references under
        // vt\props\extra resolve here rather than through \vt\props.
        Write("addons/vt_props/extra/$PBOPREFIX$", "vt/props/extra");
        Write("addons/vt_props/extra/y.paa", "");
        // A root laid out like a P: drive, holding the folder ca.
        Write("P/ca/data/Road.paa", "");
        m_model = Write("addons/vt_props/crate.p3d", CrateModel());
    }

    static std::string CrateModel()
    {
        // Traced against SetUp: crate_co.paa is found in Data, Y.paa in the nested addon despite
        // its case, Box.02 as box.p3d; missing.paa, z.paa, gone.rvmat and barrel are missing;
        // vt\propsx matches no prefix, since prefixes match whole folders, and is external like
        // the a3 and ca references; the entry starting with # is expected in no line and no count.
        return PathsModel(
            {
                {"vt\\props\\data\\crate_co.paa", "\\vt\\props\\mat\\crate.rvmat"},
                {"vt\\props\\data\\missing.paa", "vt\\props\\data\\gone.rvmat"},
                {"VT\\Props\\Extra\\y.paa", ""},
                {"vt\\props\\extra\\z.paa", ""},
                {"a3\\data_f\\metal.paa", ""},
                {"#(argb,8,8,3)color(1,0,0,1)", ""},
                {"nofolder.paa", ""},
                {"vt\\propsx\\x.paa", ""},
                {"ca\\data\\road.paa", "ca\\data\\gone.rvmat"},
            },
            {"\\vt\\props\\barrel.01", "vt\\props\\Box.02", "\\ca\\weapons\\m16.01"});
    }

    std::string m_model;
    std::string m_material;
};

// The model's lines, then those of the material it names, under a header of
// their own; the game's own data is counted on stderr.
TEST_F(CheckTest, ModelsLinesComeFirstAndThenEachMaterialItNamesUnderItsOwnHeader)
{
    const test::CliResult result = test::RunCli({"check", m_model});
    EXPECT_EQ(result.status, 1) << result.err;
    // The expected lines run by kind, texture then material then proxy, and within a kind by
    // reference with case ignored; with one model given its lines have no header, but its
    // material's do.
    EXPECT_EQ(result.out, "invalid\ttexture\tnofolder.paa\thas no folder\n"
                          "missing\ttexture\tvt\\props\\data\\missing.paa\n"
                          "missing\ttexture\tvt\\props\\extra\\z.paa\n"
                          "missing\tmaterial\tvt\\props\\data\\gone.rvmat\n"
                          "missing\tproxy\t\\vt\\props\\barrel\n"
                          "== " + m_material + "\n"
                          "missing\ttexture\tvt\\props\\data\\gone_smdi.paa\n");
    // Six external references: metal.paa, propsx\x.paa, and road.paa, gone.rvmat and the m16 proxy
    // under ca from the model, default_ti_ca.paa from the material; their first folders are
    // listed.
    EXPECT_EQ(result.err, "6 external references under a3, ca, vt: --external lists them\n");
}

TEST_F(CheckTest, RootsCoverTheirFirstFoldersAndTheRestIsExternal)
{
    // With the root P, ca is covered: road.paa is found as Road.paa and drops out, while ca's
    // material and proxy turn missing; --external lists the rest and leaves stderr empty.
    const test::CliResult result = test::RunCli({"check", "--root", Path("P"), "--external", m_model});
    EXPECT_EQ(result.status, 1) << result.err;
    // The root holds ca\, so it covers the proxy's \ca\weapons\m16.p3d too.
    EXPECT_EQ(result.out, "external\ttexture\ta3\\data_f\\metal.paa\n"
                          "invalid\ttexture\tnofolder.paa\thas no folder\n"
                          "missing\ttexture\tvt\\props\\data\\missing.paa\n"
                          "missing\ttexture\tvt\\props\\extra\\z.paa\n"
                          "external\ttexture\tvt\\propsx\\x.paa\n"
                          "missing\tmaterial\tca\\data\\gone.rvmat\n"
                          "missing\tmaterial\tvt\\props\\data\\gone.rvmat\n"
                          "missing\tproxy\t\\ca\\weapons\\m16\n"
                          "missing\tproxy\t\\vt\\props\\barrel\n"
                          "== " + m_material + "\n"
                          "external\ttexture\ta3\\data_f\\default_ti_ca.paa\n"
                          "missing\ttexture\tvt\\props\\data\\gone_smdi.paa\n");
    EXPECT_EQ(result.err, "");
}

// A material is checked once a run, however many models name it and
// whether or not PATH takes it in too; the materials a model names are
// checked for their textures even when only textures are asked for.
TEST_F(CheckTest, EachMaterialIsCheckedOnceAndOnlyForTheKindsAskedFor)
{
    // Lid names the same material in another letter case, so it must still be checked only once.
    const std::string lid = Write("addons/vt_props/lid.p3d", PathsModel({{"vt\\props\\data\\lid.paa", "vt\\props\\MAT\\Crate.rvmat"}}));
    const std::string materialBlock = "== " + m_material + "\nmissing\ttexture\tvt\\props\\data\\gone_smdi.paa\n";
    const std::string crateTextures = "== " + m_model + "\ninvalid\ttexture\tnofolder.paa\thas no folder\n"
                                      "missing\ttexture\tvt\\props\\data\\missing.paa\nmissing\ttexture\tvt\\props\\extra\\z.paa\n";
    const std::string lidTextures = "== " + lid + "\nmissing\ttexture\tvt\\props\\data\\lid.paa\n";
    // The first two cases differ only in whether PATH names the material: named first, its block
    // comes first and is not repeated; reached through the models only, it follows them. The last
    // two ask for kinds the material holds none of, so its block is absent, and lid, whose
    // material is present, gets no header.
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"--kind", "texture", m_model, lid}, crateTextures + lidTextures + materialBlock},
        {{"--kind", "texture", m_material, m_model, lid}, materialBlock + crateTextures + lidTextures},
        {{"--kind", "proxy", m_model}, "missing\tproxy\t\\vt\\props\\barrel\n"},
        {{"--kind", "material", m_model, lid}, "== " + m_model + "\nmissing\tmaterial\tvt\\props\\data\\gone.rvmat\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"check"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 1) << c.arguments[1] << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments[1];
    }
}

TEST_F(CheckTest, NothingMissingOrInvalidExitsWith0AndExternalReferencesAreCountedOncePerRun)
{
    // CRATE_co.paa is found in another case; metal.paa is named by both models, and A3 and a3 are
    // shown as one folder.
    const std::string sound = Write("addons/vt_props/sound.p3d", PathsModel({{"vt\\props\\data\\CRATE_co.paa", ""},
                                                                             {"a3\\data_f\\metal.paa", ""},
                                                                             {"A3\\sounds_f\\x.paa", ""}}));
    const std::string horn = Write("addons/vt_props/horn.p3d", PathsModel({{"a3\\data_f\\metal.paa", ""}}));
    test::CliResult result = test::RunCli({"check", sound, horn});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // Three: two from the first model and one from the second, so metal.paa counts once for each
    // model that names it; external references alone leave the status 0.
    EXPECT_EQ(result.err, "3 external references under a3: --external lists them\n");

    result = test::RunCli({"check", horn});
    // One reference takes the singular and "it".
    EXPECT_EQ(result.err, "1 external reference under a3: --external lists it\n");

    // Twelve first folders, one of them in two spellings.
    std::vector<std::pair<std::string, std::string>> paths = {{"f02\\y.paa", ""}};
    for (const char* folder : {"f01", "F02", "f03", "f04", "f05", "f06", "f07", "f08", "f09", "f10", "f11", "f12"})
        paths.push_back({std::string(folder) + "\\x.paa", ""});
    result = test::RunCli({"check", Write("addons/vt_props/many.p3d", PathsModel(paths))});
    EXPECT_EQ(result.status, 0);
    // 1 + 12 = 13 references; f02 and F02 count as one folder, so there are twelve folders, ten of
    // them named and two summed up.
    EXPECT_EQ(result.err, "13 external references under f01, F02, f03, f04, f05, f06, f07, f08, f09, f10 and 2 more: "
                          "--external lists them\n");
}

TEST_F(CheckTest, SeveralFilesHeadOnlyTheirOwnLinesAndAddonsBelowAFolderAreFound)
{
    Write("elsewhere/uses_extra.p3d", PathsModel({{"vt\\props\\extra\\gone.paa", ""}}));
    // The box is an empty file: it fails to load, and the others are checked.
    const test::CliResult result = test::RunCli({"check", "--kind", "texture", Path("addons"), Path("elsewhere")});
    // 3 because box.p3d fails to load, which wins over the missing references.
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "== " + m_model + "\ninvalid\ttexture\tnofolder.paa\thas no folder\n"
                              "missing\ttexture\tvt\\props\\data\\missing.paa\nmissing\ttexture\tvt\\props\\extra\\z.paa\n" +
                              "== " + m_material + "\nmissing\ttexture\tvt\\props\\data\\gone_smdi.paa\n" +
                              "== " + Path("elsewhere/uses_extra.p3d") + "\nmissing\ttexture\tvt\\props\\extra\\gone.paa\n");
    // The load failure goes to stderr with the model's path.
    EXPECT_NE(result.err.find(Path("addons/vt_props/box.p3d")), std::string::npos) << result.err;
}

// The packing tools convert the images, and the game loads x.paa for x.tga.
TEST_F(CheckTest, TextureIsFoundUnderAnyImageEndingAndOtherPathsUnderTheirOwn)
{
    for (const char* name : {"a.paa", "b.tga", "c.png", "d.pac", "e.jpg", "f", "s.bisurf"})
        Write(std::string("addons/vt_props/img/") + name, "");
    // The material's a.png finds a.paa, but e.paa and the surface s.paa have no file under those
    // names.
    const std::string material = Write("addons/vt_props/img/m.rvmat", Material({"vt\\props\\img\\a.png", "vt\\props\\img\\e.paa"},
                                                                               "vt\\props\\img\\s.paa"));
    const std::string model = Write("addons/vt_props/img.p3d", PathsModel({
                                                                   {"vt\\props\\img\\a.tga", "vt\\props\\img\\b.paa"},
                                                                   {"vt\\props\\img\\B.paa", "vt\\props\\img\\m.rvmat"},
                                                                   {"vt\\props\\img\\c.PAA", ""},
                                                                   {"vt\\props\\img\\d.tga", ""},
                                                                   {"vt\\props\\img\\e.paa", ""},
                                                                   {"vt\\props\\img\\e.jpg", ""},
                                                                   {"vt\\props\\img\\f.paa", ""},
                                                                   {"vt\\props\\img\\f", ""},
                                                               }));
    // Traced: a.tga finds a.paa, B.paa finds b.tga, c.PAA finds c.png and d.tga finds d.pac, so
    // .paa, .tga, .png and .pac serve one another for textures; e.paa is missing beside e.jpg,
    // which is found only as named, and so is f.paa beside f. As a material b.paa must exist as
    // named, and so must s.paa as a surface.
    const test::CliResult result = test::RunCli({"check", model});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "missing\ttexture\tvt\\props\\img\\e.paa\n"
                          "missing\ttexture\tvt\\props\\img\\f.paa\n"
                          "missing\tmaterial\tvt\\props\\img\\b.paa\n"
                          "== " + material + "\n"
                          "missing\ttexture\tvt\\props\\img\\e.paa\n"
                          "missing\tsurface\tvt\\props\\img\\s.paa\n");
}

// Texts that no file of the game can have: listed by default, with why,
// and the run fails as for a missing file.
TEST_F(CheckTest, InvalidReferencesAreListedWithWhyAndFailTheRun)
{
    // The first face's texture is valid and found; only its material is invalid.
    const std::string model = Write("addons/vt_props/bad.p3d", PathsModel({
                                                                   {"vt\\props\\data\\crate_co.paa", "- glowing"},
                                                                   {"P:\\vt\\props\\data\\crate_co.paa", ""},
                                                                   {"\\\\server\\vt\\x.paa", ""},
                                                                   {"proxy:\\vt\\props\\box.01", ""},
                                                                   {"vt\\props\\data\\a|b.paa", ""},
                                                                   {"vt\\props\\data\\tab\t.paa", ""},
                                                               }));
    const std::string material = Write("addons/vt_props/bad.rvmat", Material({"glowing.paa"}));
    const test::CliResult result = test::RunCli({"check", model, material});
    EXPECT_EQ(result.status, 1) << result.err;
    // The reason follows the reference after a tab; the tab inside the last texture stays in the
    // line as it is.
    EXPECT_EQ(result.out, "== " + model + "\n"
                          "invalid\ttexture\t\\\\server\\vt\\x.paa\tis a network path\n"
                          "invalid\ttexture\tP:\\vt\\props\\data\\crate_co.paa\tstarts with a drive letter\n"
                          "invalid\ttexture\tproxy:\\vt\\props\\box.01\tis a proxy's name, not a texture\n"
                          "invalid\ttexture\tvt\\props\\data\\a|b.paa\tholds \"|\" (U+007C), which no file name may hold\n"
                          "invalid\ttexture\tvt\\props\\data\\tab\t.paa\tholds the control character U+0009, which no file "
                          "name may hold\n"
                          "invalid\tmaterial\t- glowing\thas no folder\n"
                          "== " + material + "\n"
                          "invalid\ttexture\tglowing.paa\thas no folder\n");
}

// Where a file of the name lies in one folder of the addons and roots, the
// reference that finds it: through its addon's prefix, or through a root.
TEST_F(CheckTest, MissingAndExternalReferencesSuggestTheReferenceToTheOneFileOfTheirName)
{
    // An addon whose prefix does not match its folder's name, holding the files that the other
    // addon's references should have used.
    Write("addons/LFPowerGrid/$PBOPREFIX$", "data\\door_controller");
    Write("addons/LFPowerGrid/data/x.paa", "");
    Write("addons/LFPowerGrid/data/lever.paa", "");
    Write("addons/LFPowerGrid/models/lamp.p3d", PathsModel({{"data\\door_controller\\data\\x.paa", ""}}));
    Write("addons/LFPowerGrid/data/twice.paa", "");
    Write("addons/LFPowerGrid/old/twice.paa", "");
    Write("addons/switch_v2/$PBOPREFIX$", "switch_v2");
    // twice.paa lies in two folders of the first addon and so gets no suggestion; ca\road.paa is
    // suggested through the root P, with the file's own case Road.paa.
    const std::string model = Write("addons/switch_v2/switch.p3d", PathsModel({
                                                                       {"switch_v2\\data\\x.paa", ""},
                                                                       {"\\switch_v2\\data\\Lever.tga", ""},
                                                                       {"switch_v2\\data\\twice.paa", ""},
                                                                       {"sw\\data\\x.paa", ""},
                                                                       {"ca\\road.paa", ""},
                                                                   },
                                                                   {"\\switch_v2\\lamp.01"}));
    const test::CliResult result = test::RunCli({"check", "--external", "--root", Path("P"), Path("addons")});
    // Block isolates this model's lines from those of the other models in the folder. Each
    // suggestion keeps the reference's leading backslash or its absence, a proxy's suggestion has
    // no ending, as the proxy has none, and an external reference gets a suggestion too.
    EXPECT_EQ(Block(result.out, model),
              "== " + model + "\n"
              "missing\ttexture\t\\switch_v2\\data\\Lever.tga\t\\data\\door_controller\\data\\lever.paa\n"
              "missing\ttexture\tca\\road.paa\tca\\data\\Road.paa\n"
              "external\ttexture\tsw\\data\\x.paa\tdata\\door_controller\\data\\x.paa\n"
              "missing\ttexture\tswitch_v2\\data\\twice.paa\n"
              "missing\ttexture\tswitch_v2\\data\\x.paa\tdata\\door_controller\\data\\x.paa\n"
              "missing\tproxy\t\\switch_v2\\lamp\t\\data\\door_controller\\models\\lamp\n");

    // The addon folder given as PATH is enough to take that addon in; in JSON the suggestion is a
    // field of its own.
    const nlohmann::json json = nlohmann::json::parse(test::RunCli({"check", "--json", model, Path("addons/LFPowerGrid")}).out);
    EXPECT_EQ(json["models"][0]["references"][0], nlohmann::json::parse(R"({"status": "missing", "kind": "texture",
        "reference": "\\switch_v2\\data\\Lever.tga", "suggestion": "\\data\\door_controller\\data\\lever.paa"})"));
}

// Case is ignored for every letter of the code page, as Windows ignores it.
TEST_F(CheckTest, CodePageMatchesPathsOutsideAsciiWithTheFilesNamesInAnyLetterCase)
{
    // Two empty data files whose names lie outside ASCII.
    std::ofstream(fs::path(Path("addons/vt_props/data")) / fs::path(u8"caf\u00e9.paa"));
    std::ofstream(fs::path(Path("addons/vt_props/data")) / fs::path(u8"\u0416\u0443\u043a.paa"));
    // Each case has a reference in the code page's bytes that should find one of those files in
    // another letter case, one that finds no file, and how that missing one is printed after
    // conversion to UTF-8.
    const struct {
        const char* codePage;
        std::string found;
        std::string missing;
        std::string missingShown;
    } cases[] = {
        {"1252", "vt\\props\\DATA\\CAF\xC9.paa", "vt\\props\\data\\th\xE9.paa", "vt\\props\\data\\th\xC3\xA9.paa"},
        {"1251", "vt\\props\\data\\\xC6\xD3\xCA.paa", "vt\\props\\data\\\xE6\xF3\xEA\xE0.paa",
         "vt\\props\\data\\\xD0\xB6\xD1\x83\xD0\xBA\xD0\xB0.paa"},
    };
    for (const auto& c : cases) {
        const std::string model = Write("addons/vt_props/names.p3d", PathsModel({{c.found, ""}, {c.missing, ""}}));
        const test::CliResult result = test::RunCli({"check", "--code-page", c.codePage, model});
        EXPECT_EQ(result.status, 1) << result.err;
        // Only the missing reference is listed, so the found one matched despite its case.
        EXPECT_EQ(result.out, "missing\ttexture\t" + c.missingShown + "\n") << c.codePage;
    }
}

TEST_F(CheckTest, JsonListsModelsAndMaterialsWithTheirReferences)
{
    const test::CliResult result = test::RunCli({"check", "--json", m_model});
    EXPECT_EQ(result.status, 1);
    const nlohmann::json document = nlohmann::json::parse(result.out);
    EXPECT_EQ(document["models"][0]["path"], m_model);
    // An invalid entry carries its reason; missing ones carry none.
    EXPECT_EQ(document["models"][0]["references"], nlohmann::json::parse(R"([
        {"status": "invalid", "kind": "texture", "reference": "nofolder.paa", "reason": "has no folder"},
        {"status": "missing", "kind": "texture", "reference": "vt\\props\\data\\missing.paa"},
        {"status": "missing", "kind": "texture", "reference": "vt\\props\\extra\\z.paa"},
        {"status": "missing", "kind": "material", "reference": "vt\\props\\data\\gone.rvmat"},
        {"status": "missing", "kind": "proxy", "reference": "\\vt\\props\\barrel"}
    ])"));
    // Materials form their own array, not nested in the model that names them.
    EXPECT_EQ(document["materials"], nlohmann::json::parse(R"([{"path": )" + nlohmann::json(m_material).dump() + R"(,
        "references": [{"status": "missing", "kind": "texture", "reference": "vt\\props\\data\\gone_smdi.paa"}]}])"));
    EXPECT_EQ(result.err, "6 external references under a3, ca, vt: --external lists them\n");
}

// 0 clean, 1 a reference missing or invalid, 3 a model, material or prefix
// file that could not be read, which wins over 1; with --json such a model
// or material is listed with why.
TEST_F(CheckTest, ExitStatusTellsCleanMissingAndUnreadableApart)
{
    // clean refers only to y.paa in the nested addon; invalid adds a material that has no folder.
    const std::string clean = Write("addons/vt_props/clean.p3d", PathsModel({{"vt\\props\\extra\\y.paa", ""}}));
    const std::string invalid = Write("addons/vt_props/invalid.p3d", PathsModel({{"vt\\props\\extra\\y.paa", "- glowing"}}));
    // The first 100 bytes of a valid model: a file that exists but cannot be loaded.
    const std::string damaged = Write("addons/vt_props/damaged.p3d", CrateModel().substr(0, 100));
    const std::string absent = Path("addons/vt_props/absent.p3d");
    const std::string broken = Write("addons/vt_props/broken.rvmat", "class Stage1 {");
    // A model that reads but names the broken material, so its run counts as unreadable too.
    const std::string namesBroken = Write("addons/vt_props/names_broken.p3d", PathsModel({{"", "vt\\props\\broken.rvmat"}}));
    // Each case runs with and without --json and must end alike; 3 wins over 1 when a damaged
    // model goes with m_model.
    const struct {
        std::vector<std::string> files;
        int status;
    } cases[] = {
        {{clean}, 0},
        {{m_model}, 1},
        {{m_material}, 1},
        {{invalid}, 1},
        {{damaged}, 3},
        {{absent}, 3},
        {{broken}, 3},
        {{namesBroken}, 3},
        {{clean, damaged}, 3},
        {{m_model, damaged}, 3},
    };
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> arguments = {"check"};
            if (json)
                arguments.push_back("--json");
            arguments.insert(arguments.end(), c.files.begin(), c.files.end());
            EXPECT_EQ(test::RunCli(arguments).status, c.status) << c.files.size() << " " << c.files.back() << " " << json;
        }
    }

    const test::CliResult result = test::RunCli({"check", "--json", "--kind", "texture", clean, damaged, absent, namesBroken});
    const nlohmann::json document = nlohmann::json::parse(result.out);
    const nlohmann::json& models = document["models"];
    // Four models in the order given; the damaged and absent ones hold an error in place of
    // references.
    ASSERT_EQ(models.size(), 4u) << result.out;
    EXPECT_EQ(models[0]["path"], clean);
    EXPECT_EQ(models[0]["references"], nlohmann::json::array());
    EXPECT_EQ(models[1]["path"], damaged);
    EXPECT_EQ(models[1]["error"].get<std::string>().find(damaged + ": is damaged or not an MLOD model: "), 0u) << models[1];
    EXPECT_EQ(models[2]["path"], absent);
    EXPECT_EQ(models[2]["error"], absent + " was not found.");
    EXPECT_EQ(document["materials"][0]["path"], broken);
    // The broken material, reached through namesBroken, is listed under materials with its error.
    EXPECT_EQ(document["materials"][0]["error"].get<std::string>().find(broken + ": is damaged"), 0u) << document["materials"];
}

// A prefix file as an editor may save it; one that gives no prefix fails
// the run, named, rather than leaving its folder silently no addon.
TEST_F(CheckTest, PrefixFileIsReadAsEditorsWriteItAndNamedWhenItGivesNoPrefix)
{
    // The reference is found once the prefix vt\edited is read, and is external, counted on
    // stderr, when none is.
    const std::string model = PathsModel({{"vt\\edited\\data\\a.paa", ""}});
    Write("edited/data/a.paa", "");
    const std::string prefix = Path("edited/$PBOPREFIX$");
    const struct {
        std::string bytes;
        int status;
        std::string err;
    } cases[] = {
        {"\xEF\xBB\xBFvt\\edited\r\n", 0, ""},
        {"\xEF\xBB\xBFprefix=vt\\edited\n", 0, ""},
        {std::string("\xFF\xFEv\0t\0\\\0e\0", 10), 3,
         prefix + ": is UTF-16 text; an addon's prefix is read as UTF-8, so save it as UTF-8\n"},
        {" \r\nvt\\edited\r\n", 3, prefix + ": names no prefix: its first line is empty\n"},
    };
    for (const auto& c : cases) {
        Write("edited/$PBOPREFIX$", c.bytes);
        const test::CliResult result = test::RunCli({"check", Write("edited/m.p3d", model)});
        EXPECT_EQ(result.status, c.status) << c.bytes;
        EXPECT_EQ(result.out, "") << c.bytes;
        // A folder whose prefix file fails is no addon, so the reference also turns external.
        EXPECT_EQ(result.err, c.status == 0 ? "" : c.err + "1 external reference under vt: --external lists it\n") << c.bytes;
    }
}

// Root reads any file on POSIX: there a link to nothing stands for a file
// that cannot be read; on Windows a file that another program holds.
TEST_F(CheckTest, PrefixFileThatCannotBeReadFailsTheRunNamed)
{
    const std::string model = Write("edited/m.p3d", PathsModel({{"vt\\edited\\data\\a.paa", ""}}));
    const std::string prefix = Path("edited/$PBOPREFIX$");
#ifdef _WIN32
    Write("edited/$PBOPREFIX$", "vt\\edited");
    // Share mode 0 holds the file exclusively, so the tool's read fails while the handle is open.
    const HANDLE holder = ::CreateFileW(fs::path(prefix).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const std::string reason = "A sharing violation occurred while accessing " + prefix + ".\n";
#else
    // A link to a path that does not exist.
    fs::create_symlink(Path("nowhere"), prefix);
    const std::string reason = prefix + " was not found.\n";
#endif
    for (const bool json : {false, true}) {
        const test::CliResult result = test::RunCli(json ? std::vector<std::string>{"check", "--json", model} : std::vector<std::string>{"check", model});
        EXPECT_EQ(result.status, 3) << json;
        EXPECT_EQ(result.err, reason + "1 external reference under vt: --external lists it\n") << json;
    }
#ifdef _WIN32
    ::CloseHandle(holder);
#endif
}

// A backup copy beside its addon: each serves the files in it, and the first
// in path order serves those of other addons.
TEST_F(CheckTest, OfAddonsThatShareAPrefixAFileTakesItsOwnElseTheFirst)
{
    Write("addons/vt_props/data/only_here.paa", "");
    // A second addon with the same prefix; only_in_backup.paa lies in it alone.
    Write("backup/vt_props/$PBOPREFIX$", "vt\\props");
    Write("backup/vt_props/data/only_in_backup.paa", "");
    const std::string model = PathsModel({{"vt\\props\\data\\only_here.paa", ""}, {"vt\\props\\data\\only_in_backup.paa", ""}});
    const std::string original = Write("addons/vt_props/uses.p3d", model);
    const std::string backup = Write("backup/vt_props/uses.p3d", model);
    // A third addon whose model names vt\props files but belongs to neither of them.
    Write("third/$PBOPREFIX$", "tk\\third");
    const std::string third = Write("third/uses.p3d", model);
    const std::string sharedLine = "veltrane-cli: " + Path("addons/vt_props") + " and " + Path("backup/vt_props") +
                                   " have the same prefix \\vt\\props: a file in one of them is checked against its own, "
                                   "any other file against " + Path("addons/vt_props") + "\n";
    const std::string inOriginal = "missing\ttexture\tvt\\props\\data\\only_in_backup.paa\n";
    const std::string inBackup = "missing\ttexture\tvt\\props\\data\\only_here.paa\n";
    // Whatever the order of the arguments, the third model is served by addons/vt_props, first in
    // path order, and each copy by itself; the third case reaches the backup through its folder.
    const struct {
        std::vector<std::string> paths;
        std::string out;
    } cases[] = {
        {{original, backup, third}, "== " + original + "\n" + inOriginal + "== " + backup + "\n" + inBackup + "== " + third + "\n" + inOriginal},
        {{third, backup, original}, "== " + third + "\n" + inOriginal + "== " + backup + "\n" + inBackup + "== " + original + "\n" + inOriginal},
        {{Path("backup"), original}, "== " + backup + "\n" + inBackup + "== " + original + "\n" + inOriginal},
    };
    for (const auto& c : cases) {
        const test::CliResult result = test::RunCli([&] {
            std::vector<std::string> arguments = {"check", "--kind", "texture"};
            arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
            return arguments;
        }());
        EXPECT_EQ(result.status, 1) << c.paths[0];
        EXPECT_EQ(result.out, c.out) << c.paths[0];
        EXPECT_EQ(result.err.substr(0, sharedLine.size()), sharedLine) << c.paths[0];
        // No later text starts with the tool's name: the shared prefix is reported once a run.
        EXPECT_EQ(result.err.find("veltrane-cli:", 1), std::string::npos) << result.err;
    }
}

// Each spelling of a folder or file that list takes: check resolves through
// the same addon and root from it.
TEST_F(CheckTest, EverySpellingThatListTakesWorksForCheck)
{
    // Every reference of this model and of its material is present, through the addon or the root
    // P, so the output must stay empty.
    const std::string clean = Write("addons/vt_props/clean.p3d", PathsModel({{"vt\\props\\extra\\y.paa", "\\vt\\props\\mat\\crate.rvmat"},
                                                                             {"ca\\data\\road.paa", ""}}));
    Write("addons/vt_props/mat/crate.rvmat", Material({"vt\\props\\data\\crate_nohq.tga"}, "vt\\props\\data\\wood.bisurf"));
    const fs::path folder = fs::path(Path("addons/vt_props"));
    const char separator = static_cast<char>(fs::path::preferred_separator);
    // Spellings of the same folder: plain, with a trailing separator, with a . step, and with a
    // step down and .. back.
    std::vector<std::string> folders = {
        Path("addons/vt_props"),
        Path("addons/vt_props") + separator,
        Path("addons/./vt_props"),
        Path("addons/vt_props/extra/.."),
    };
    // fs::relative gives an empty path when none exists, as between different root names, and that
    // spelling is then left out.
    if (const fs::path relative = fs::relative(folder); !relative.empty())
        folders.push_back(relative.string());
    std::vector<std::string> roots = {Path("P")};
#ifdef _WIN32
    // Windows adds the extended-length form, forward slashes and the short name, and the root in
    // extended-length form too.
    folders.push_back("\\\\?\\" + test::Argument(folder));
    folders.push_back(folder.generic_string());
    wchar_t shortName[MAX_PATH];
    // GetShortPathNameW returns 0 on failure, and that spelling is then skipped.
    if (::GetShortPathNameW(folder.c_str(), shortName, MAX_PATH) > 0)
        folders.push_back(test::Argument(fs::path(shortName)));
    roots.push_back("\\\\?\\" + test::Argument(fs::path(Path("P"))));
#endif
    for (const std::string& spelling : folders) {
        // No second separator is added after a spelling that already ends in one.
        const std::string model = spelling + (spelling.back() == separator ? "" : std::string(1, separator)) + "clean.p3d";
        EXPECT_EQ(test::RunCli({"list", model}).status, 0) << model;
        for (const std::string& root : roots) {
            const test::CliResult result = test::RunCli({"check", "--root", root, model});
            EXPECT_EQ(result.status, 0) << model << " " << root << "\n" << result.out << result.err;
            EXPECT_EQ(result.out, "") << model;
            EXPECT_EQ(result.err, "") << model << " " << root;  // each reference found, none external
        }
    }
}

TEST_F(CheckTest, BadUsageExitsWith2)
{
    // No PATH, a root that does not exist, a root that is a file, and an unknown kind.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"check"}, {"check", "--root", Path("no such folder"), m_model}, {"check", "--root", m_model, m_model},
             {"check", "--kind", "paths", m_model}}) {
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 2) << arguments[2];
        EXPECT_EQ(result.out, "");
    }
}

// A real addon: its own references all there, the base game's external.
TEST_F(CheckTest, RealAddonIsCleanBesideTheBaseGamesData)
{
    const fs::path addon = test::RealFilesDir("real-addons") / "kam_breathing";
    // The real files are not always present; the test is skipped without them.
    if (!fs::is_directory(addon))
        GTEST_SKIP() << "no real addons here";
    test::CliResult result = test::RunCli({"check", test::Argument(addon)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // A binarized model is skipped, not failed, so the status stays 0.
    EXPECT_EQ(result.err, "1 binarized model skipped: only MLOD models can be read\n"
                          "6 external references under a3: --external lists them\n");

    const fs::path model = addon / "models" / "pulseox" / "pulseox.p3d";
    result = test::RunCli({"check", "--external", test::Argument(model)});
    EXPECT_EQ(result.status, 0) << result.err;
    // The header is compared against the lexically normal path of the material beside the model.
    EXPECT_EQ(result.out, "== " + test::Argument((addon / "models" / "pulseox" / "pulseox.rvmat").lexically_normal()) + "\n"
                          "external\ttexture\ta3\\data_f\\default_ti_ca.paa\n"
                          "external\ttexture\ta3\\data_f\\env_land_co.paa\n");
}

}  // namespace
