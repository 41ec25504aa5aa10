// End-to-end tests of veltrane-cli that hold on every system it runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::CliInterruptionTest;
using test::CliTest;
using test::kLong30;
using test::Model;

// The first LOD spells one path as "data\\B.paa" and later as "Data\\b.PAA", and the listing keeps
// the first spelling. Empty texture names are not listed, and "DATA\\A.PAA" in LOD 1 merges with
// "data\\a.paa" from LOD 0. The order compares bytes once letter case is set aside: '\\' (0x5C)
// sorts before letters, so "\\abs.paa" comes first, and it sorts before '_' (0x5F), so every
// "data\\" path precedes "data_x\\c.paa". A single model is listed without a "==" header.
TEST_F(CliTest, ListPrintsDistinctPathsAsFirstSpelledSortedIgnoringCase)
{
    const std::string model = Write("model.p3d", Model({
        {"data\\B.paa", "Data\\b.PAA", "data\\a.paa", "", "data_x\\c.paa", "data\\a.paa"},
        {"Zeta.paa", "\\abs.paa", "data\\caf\xe9.paa", "DATA\\A.PAA", ""},
    }));
    const test::CliResult result = test::RunCli({"list", model});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "\\abs.paa\ndata\\a.paa\ndata\\B.paa\ndata\\caf\xe9.paa\ndata_x\\c.paa\nZeta.paa\n");
}

// Thousands of paths, each met again in other letter cases, never two faces
// in a row the same: each is listed and counted once, as first spelled.
TEST_F(CliTest, ListMergesLetterCaseAcrossThousandsOfPathsInTurn)
{
    // 3000 paths, each written three times, give 9000 faces that must fold back into 3000 listed
    // paths.
    constexpr int kPaths = 3000;
    // Turns a path number into one spelling. For example, 7 with "Data\\Part" and "_CO.paa" gives
    // "Data\\Part0007_CO.paa". The 8-byte buffer holds the four digits that "%04d" writes for any
    // number below kPaths, plus the terminating NUL.
    const auto spelled = [](int path, const char* folder, const char* ending) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", path);
        return std::string(folder) + number + ending;
    };
    // The three spellings differ only in letter case, so they all name the same path.
    const std::pair<const char*, const char*> spellings[] = {
        {"Data\\Part", "_CO.paa"}, {"data\\part", "_co.paa"}, {"DATA\\PART", "_CO.PAA"}};
    std::vector<std::string> faces;
    // 7 and 3000 share no factor, so i * 7 % kPaths visits every number from 0 to 2999 exactly
    // once for each spelling: 0, 7, 14, …, 2996, 3, 10, …. Neighbouring faces are 7 apart, and the
    // last face of one spelling is 2993 while the next spelling starts at 0, so no two faces in a
    // row are the same path.
    for (const auto& [folder, ending] : spellings) {
        for (int i = 0; i < kPaths; ++i)
            faces.push_back(spelled(i * 7 % kPaths, folder, ending));
    }
    // The expected listing uses the first spelling, because its faces come first, and ascending
    // numbers, because the prefixes are equal when case is ignored.
    std::string listed;
    for (int path = 0; path < kPaths; ++path)
        listed += spelled(path, spellings[0].first, spellings[0].second) + "\n";
    const std::string model = Write("model.p3d", Model({faces}));

    const test::CliResult list = test::RunCli({"list", model});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, listed);
    // info must count the 3000 paths rather than the 9000 faces.
    const test::CliResult info = test::RunCli({"info", model});
    EXPECT_NE(info.out.find("distinct textures: 3000\n"), std::string::npos) << info.out;
}

// Each --faces line holds the LOD index, the face index within that LOD, the texture and a last
// field that is empty here, separated by tabs. Face numbers restart at 0 in each LOD, and the
// empty LOD 1 prints nothing.
TEST_F(CliTest, ListFacesGivesTheWholeIndexNumberedWithinEachLod)
{
    const std::string full(32, 'f');
    // One texture is 32 'f' bytes followed by "beyond", and the expected output prints exactly the
    // 32 f's. The other holds "b", a NUL and "stale", and only "b" is printed, so reading stops at
    // the first NUL.
    const std::string model = Write("model.p3d", Model({{"a.paa", "", "a.paa"}, {}, {full + "beyond", "b\0stale"s}}));
    const test::CliResult result = test::RunCli({"list", "--faces", model});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0\t0\ta.paa\t\n0\t1\t\t\n0\t2\ta.paa\t\n2\t0\t" + full + "\t\n2\t1\tb\t\n");
}

// A folder is searched through every level below it. ".p3d" is matched in either case (Y.P3D is
// found), and readme.txt is ignored. Paths are ordered by their bytes: "a/Y.P3D" comes before
// "a/x.p3d" because 'Y' (0x59) is less than 'x' (0x78).
TEST_F(CliTest, FolderIsEveryModelBelowItInPathOrderAndADamagedOneFailsAlone)
{
    const std::string one = Model({{"one.paa"}});
    Write("addon/b.p3d", one);
    Write("addon/a/x.p3d", one);
    Write("addon/a/Y.P3D", one);
    Write("addon/sub/deep/d.p3d", one);
    Write("addon/readme.txt", "not a model");
    // Cutting the last 10 bytes damages c.p3d. It must fail with one stderr line and status 1,
    // while the four other models are still listed under their "==" headers.
    Write("addon/c.p3d", one.substr(0, one.size() - 10));

    const test::CliResult result = test::RunCli({"list", Path("addon")});
    EXPECT_EQ(result.status, 1);
    const std::string expected = "== " + Path("addon/a/Y.P3D") + "\none.paa\n== " + Path("addon/a/x.p3d") + "\none.paa\n== " +
                                 Path("addon/b.p3d") + "\none.paa\n== " + Path("addon/sub/deep/d.p3d") + "\none.paa\n";
    EXPECT_EQ(result.out, expected);
    const std::string failure = Path("addon/c.p3d") + ": is damaged or not an MLOD model: ";
    EXPECT_EQ(result.err.find(failure), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// The failures are reported in the order the paths were given, one line each. A missing file has
// its own wording, with no colon after the path. The good model is still listed, and the exit
// status is 1.
TEST_F(CliTest, EachFailureIsOneLineNamingThePathOnceAndTheOthersGoOn)
{
    const std::string good = Write("good.p3d", Model({{"good.paa"}}));
    const std::string empty = Write("empty.p3d", "");
    const std::string missing = Path("missing.p3d");
    const std::string p3dm = Write("p3dm.p3d", "MLOD\x01\x01\0\0\x01\0\0\0P3DM"s + std::string(64, '\0'));
    // A tag size of -100000 must be refused with the offset of that size field. The expected
    // offset is counted from the start of the single face, plus kFaceSize, plus 4.
    sp3x::Lod backwards = sp3x::LodWithTextures({"x.paa"});
    backwards.tags = {{"#Mass#", "", -100000}};
    const std::string beforeStart = Write("before_start.p3d", sp3x::Build(sp3x::Model{{backwards}}));

    const test::CliResult result = test::RunCli({"list", missing, empty, good, p3dm, beforeStart});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "== " + good + "\ngood.paa\n");
    EXPECT_EQ(result.err, missing + " was not found.\n" + empty + ": is empty, not an MLOD model\n" + p3dm +
                              ": is damaged or not an MLOD model: the tag list of LOD 0 does not begin with TAGG (offset 40)\n" +
                              beforeStart + ": is damaged or not an MLOD model: tag \"#Mass#\" of LOD 0 has a negative size (offset " +
                              std::to_string(sp3x::FirstFaceOffset(8, 6) + sp3x::kFaceSize + 4) + ")\n");
}

// Resolutions 1e13 and 1e15 are named Geometry and Memory, while 1e14 gets no name. "a.paa" and
// "A.PAA" count as one texture and the geometry's empty name is not counted, which gives 2. A
// single face is written as "1 face".
TEST_F(CliTest, InfoGivesSizeLodsTexturesAndTrailingBytes)
{
    sp3x::Lod visual = sp3x::LodWithTextures({"a.paa", "A.PAA", "b.paa"});
    visual.resolution = 1.5f;
    sp3x::Lod geometry = sp3x::LodWithTextures({""});
    geometry.resolution = sp3x::kGeometryResolution;
    sp3x::Lod memory;
    memory.resolution = sp3x::kMemoryResolution;
    sp3x::Lod other;
    other.resolution = 1e14f;
    // The trailing bytes are 'd', 'a', 't', 'a', '\\', NUL, 'x', 'y', 'z', which is the 9 that
    // info reports after the last LOD.
    const std::string bytes = sp3x::Build(sp3x::Model{{visual, geometry, memory, other}, std::nullopt, "data\\\0xyz"s});
    const std::string model = Write("model.p3d", bytes);

    const test::CliResult result = test::RunCli({"info", model});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "size: " + std::to_string(bytes.size()) +
                              " bytes\nLODs: 4\n"
                              "  LOD 0: SP3X, 3 faces, resolution 1.5\n"
                              "  LOD 1: SP3X, 1 face, resolution 1e13 (Geometry)\n"
                              "  LOD 2: SP3X, 0 faces, resolution 1e15 (Memory)\n"
                              "  LOD 3: SP3X, 0 faces, resolution 1e14\n"
                              "distinct textures: 2\n"
                              "distinct materials: 0\n"
                              "distinct proxies: 0\n"
                              "bytes after the last LOD: 9\n");
}

// One face of refused.p3d would grow past the 31-byte limit, so that model's edits are not written
// at all. The other model's edit still goes ahead, and the status is 1.
TEST_F(CliTest, ReplaceIsAllOrNothingPerModel)
{
    const std::string overLong = Model({{"data\\a.paa"}, {"x.paa", kLong30, "data\\c.paa"}});
    const std::string refused = Write("refused.p3d", overLong);
    const std::string accepted = Write("accepted.p3d", Model({{"data\\a.paa"}}));

    // The dry run comes first. It leaves accepted.p3d unchanged, so the real run after it still
    // counts that model as changed. In the reverse order, the dry run would find it unchanged.
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> arguments = {"replace", "--from", "data\\", "--to", "models\\", "--in-place", refused, accepted};
        // --dry-run goes directly after the command name.
        if (dryRun)
            arguments.insert(arguments.begin() + 1, "--dry-run");
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, refused + ": LOD 1 face 1: \"" + kLong30 +
                                  "\" would become 32 bytes long, more than the 31 a texture path holds; the model is not "
                                  "written\n" +
                                  (dryRun ? "replace: 1 model would change (1 face), 0 unchanged, 1 failed; nothing was written\n"
                                          : "replace: 1 model changed (1 face), 0 unchanged, 1 failed\n"));
        EXPECT_EQ(test::ReadBytes(refused), overLong);
    }
    EXPECT_EQ(test::ReadBytes(accepted), Model({{"models\\a.paa"}}));
    // Only the two models remain in the folder, so no temporary or backup file is left behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"accepted.p3d", "refused.p3d"}));
}

// data\\b.paa shows a count of 3 because it occurs twice in LOD 0 and once in LOD 1. The paths are
// given in the order they first appear, not sorted. "Data\\c.paa" is left alone because "data\\"
// is matched with its letter case. crate.p3d has nothing to change and gets no header.
TEST_F(CliTest, DryRunTellsEachChangeAndWritesNothing)
{
    const std::string tank = Write("tank.p3d", Model({{"data\\b.paa", "data\\a.paa", "Data\\c.paa", "data\\b.paa"}, {"data\\b.paa"}}));
    const std::string crate = Write("crate.p3d", Model({{"other.paa"}}));
    // Comparing the file's identity as well as its bytes shows that the dry run did not replace
    // the file, even with identical content.
    const auto tankIdentity = test::FileIdentity(tank);
    const std::string before = test::ReadBytes(tank);

    const test::CliResult result =
        test::RunCli({"replace", "--dry-run", "--from", "data\\", "--to", "myaddon\\data\\", "--in-place", tank, crate});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "== " + tank + "\ntexture\tdata\\b.paa\tmyaddon\\data\\b.paa\t3\ntexture\tdata\\a.paa\tmyaddon\\data\\a.paa\t1\n");
    EXPECT_EQ(result.err, "replace: 1 model would change (4 faces), 1 unchanged, 0 failed; nothing was written\n");
    EXPECT_EQ(test::ReadBytes(tank), before);
    EXPECT_EQ(test::FileIdentity(tank), tankIdentity);
}

// --output takes the edited model and leaves the input as it was.
TEST_F(CliTest, OutputWritesTheOneEditedModelThereAndLeavesTheInput)
{
    const std::string original = Model({{"data\\a.paa"}});
    const std::string input = Write("in.p3d", original);
    const std::string output = Path("out.p3d");

    test::CliResult result = test::RunCli({"replace", "--from", "a.paa", "--to", "b.paa", "--output", output, input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(input), original);
    EXPECT_EQ(test::ReadBytes(output), Model({{"data\\b.paa"}}));

    const std::string second = Write("second.p3d", original);
    // With two inputs, --output is a usage error (status 2), and the OUT written before stays as
    // it was.
    result = test::RunCli({"replace", "--from", "a.paa", "--to", "c.paa", "--output", output, input, second});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(test::ReadBytes(output), Model({{"data\\b.paa"}}));
}

// OUT is the user's copy of the model: it must not keep an older content
// when the model is fine, nor get a half-edited one when it is not.
TEST_F(CliTest, OutputIsWrittenWheneverTheModelIsReadAndEditedWhole)
{
    const std::string earlier = "an earlier OUT";
    const std::string plain = Model({{"data\\a.paa", "other.paa"}});
    const std::string damaged = plain.substr(0, plain.size() - 10);
    const std::string overLong = Model({{"data\\a.paa", kLong30}});
    const struct {
        const char* name;
        std::string model;
        std::vector<std::string> options;
        int status;
        std::string written;  // OUT afterwards
    } cases[] = {
        {"path changes", plain, {}, 0, Model({{"models\\a.paa", "other.paa"}})},
        {"nothing changes", Model({{"other.paa"}}), {}, 0, Model({{"other.paa"}})},
        {"damaged", damaged, {}, 1, earlier},
        {"over-long", overLong, {}, 1, earlier},
        {"dry run", plain, {"--dry-run"}, 0, earlier},
    };
    for (const auto& c : cases) {
        const std::string input = Write("in.p3d", c.model);
        // OUT is filled again with "an earlier OUT" each round, so every case shows whether its
        // own run wrote OUT.
        const std::string output = Write("out.p3d", earlier);
        std::vector<std::string> arguments = {"replace", "--from", "data\\", "--to", "models\\", "--output", output, input};
        // The options go before the last argument, the input path.
        arguments.insert(arguments.end() - 1, c.options.begin(), c.options.end());
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
        EXPECT_EQ(test::ReadBytes(output), c.written) << c.name;
        EXPECT_EQ(test::ReadBytes(input), c.model) << c.name;
        // Only in.p3d and out.p3d remain: no temporary file is left in any case.
        EXPECT_EQ(Names(), (std::vector<std::string>{"in.p3d", "out.p3d"})) << c.name;
    }
}

// A bad --output gives status 1 and one stderr line naming the reason: a missing parent folder, an
// existing folder, or a parent that is a file. Afterwards no "missing" folder or other file has
// been created.
TEST_F(CliTest, OutputThatCannotBeAFileIsRefusedNamingWhyBeforeAnythingIsRead)
{
    const std::string model = Write("in.p3d", Model({{"data\\a.paa"}}));
    fs::create_directory(Path("folder"));
    const struct {
        std::string output;
        std::string err;
    } cases[] = {
        {Path("missing/out.p3d"), Path("missing/out.p3d") + ": the folder " + Path("missing") + " does not exist\n"},
        {Path("folder"), Path("folder") + ": is a folder; --output names the file to write\n"},
        {Path("in.p3d/out.p3d"), Path("in.p3d/out.p3d") + ": " + Path("in.p3d") + " is not a folder\n"},
    };
    for (const auto& c : cases) {
        const test::CliResult result = test::RunCli({"replace", "--from", "data\\", "--to", "x\\", "--output", c.output, model});
        EXPECT_EQ(result.status, 1) << c.output;
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "in.p3d"}));
}

// The cases run in order on the same addon. The dry runs change nothing, the quiet run does the
// edit, and the last run then finds tank and truck unchanged. The over-long line is printed even
// with --quiet: --quiet removes only the summary. The status stays 1 because long.p3d fails each
// time.
TEST_F(CliTest, ReplaceEndsWithOneSummaryLineUnlessQuiet)
{
    Write("addon/tank.p3d", Model({{"data\\a.paa", "data\\b.paa", "other.paa"}, {"data\\a.paa"}}));
    Write("addon/truck.p3d", Model({{"data\\c.paa"}}));
    Write("addon/crate.p3d", Model({{"other.paa"}}));
    Write("addon/long.p3d", Model({{kLong30}}));
    const std::string overLongLine = Path("addon/long.p3d") + ": LOD 0 face 0: \"" + kLong30 +
                                     "\" would become 32 bytes long, more than the 31 a texture path holds; the model is not written\n";
    const struct {
        std::vector<std::string> options;
        std::string summary;
    } cases[] = {
        {{"--dry-run"}, "replace: 2 models would change (4 faces), 1 unchanged, 1 failed; nothing was written\n"},
        {{"--dry-run", "--quiet"}, ""},
        {{"--quiet"}, ""},
        {{}, "replace: 0 models changed (0 faces), 3 unchanged, 1 failed\n"},  // the quiet run changed them
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"replace", "--from", "data\\", "--to", "models\\", "--in-place", Path("addon")};
        arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, overLongLine + c.summary);
    }
    EXPECT_EQ(test::ReadBytes(Path("addon/tank.p3d")), Model({{"models\\a.paa", "models\\b.paa", "other.paa"}, {"models\\a.paa"}}));
}

// A folder with no model is not an error (status 0). Each command names it on stderr, the JSON
// forms still print their empty arrays, and replace still ends with its summary.
TEST_F(CliTest, FolderWithoutModelsIsNamedOnStderr)
{
    Write("empty/readme.txt", "no model here");
    fs::create_directory(Path("empty/sub"));
    const std::string model = Write("model.p3d", Model({{"a.paa"}}));
    const std::string said = Path("empty") + ": no file below this folder ends in .p3d or .rvmat\n";
    const std::string noModels = "{\n  \"models\": [],\n  \"materials\": []\n}\n";
    const struct {
        std::vector<std::string> command;
        std::string out;
        std::string err;
    } cases[] = {
        {{"list"}, "", said},
        {{"list", "--json"}, noModels, said},
        {{"info"}, "", said},
        {{"check"}, "", said},
        {{"check", "--json"}, noModels, said},
        {{"replace", "--from", "a", "--to", "b", "--in-place"}, "", said + "replace: 0 models changed (0 faces), 0 unchanged, 0 failed\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.command;
        arguments.push_back(Path("empty"));
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 0) << c.command[0];
        EXPECT_EQ(result.out, c.out) << c.command[0];
        EXPECT_EQ(result.err, c.err) << c.command[0];
    }
    // Together with a model, the empty folder is still named on stderr. The one model found is
    // listed without a "==" header.
    const test::CliResult result = test::RunCli({"list", Path("empty"), model});
    EXPECT_EQ(result.out, "a.paa\n");
    EXPECT_EQ(result.err, Path("empty") + ": no file below this folder ends in .p3d or .rvmat\n");
}

// Each spelling of an option's value, and paths that look like options.
TEST_F(CliTest, ArgumentSpellingsGiveTheirValuesAsWritten)
{
    const std::string original = Model({{"data\\a.paa"}});
    const struct {
        std::vector<std::string> arguments;  // "M" stands for the model
        int status;
        std::string texture;  // the model's texture afterwards
        // out is the stdout of the run: change lines for the dry-run cases and empty for the
        // others.
        std::string out;
    } cases[] = {
        {{"--from", "data\\", "--to=", "--in-place", "M"}, 0, "a.paa", ""},
        {{"--from", "data\\", "--to=", "--dry-run", "--in-place", "M"}, 0, "data\\a.paa", "texture\tdata\\a.paa\ta.paa\t1\n"},
        {{"--from", "data\\", "--to", "", "--in-place", "M"}, 0, "a.paa", ""},
        {{"--from=data\\", "--to=x\\", "--in-place", "M"}, 0, "x\\a.paa", ""},
        {{"--from", "data\\", "--to=a=b=", "--in-place", "M"}, 0, "a=b=a.paa", ""},
        {{"--from", "data\\", "--to==", "--in-place", "M"}, 0, "=a.paa", ""},
        {{"--from=data\\", "--to=x=", "--in-place", "M"}, 0, "x=a.paa", ""},
        {{"--from=a.paa", "--to=b=.paa=", "--dry-run", "--in-place", "M"}, 0, "data\\a.paa",
         "texture\tdata\\a.paa\tdata\\b=.paa=\t1\n"},
        {{"--from", "data\\", "--to", "x\\", "--in-place", "M"}, 0, "x\\a.paa", ""},
        {{"--from", "data\\", "--to", "-x\\", "--in-place", "M"}, 0, "-x\\a.paa", ""},
        {{"--from", "data\\", "--to", "x\\", "--in-place", "--", "M"}, 0, "x\\a.paa", ""},
        {{"--from=", "--to", "x\\", "--in-place", "M"}, 2, "data\\a.paa", ""},
        {{"--from", "", "--to", "x\\", "--in-place", "M"}, 2, "data\\a.paa", ""},
        {{"--from", "data\\", "--to", "x\\", "--output=", "M"}, 2, "data\\a.paa", ""},
        {{"--from", "data\\", "--to", "x\\", "--output", "", "M"}, 2, "data\\a.paa", ""},
        {{"--from", "data\\", "--in-place", "M", "--to"}, 2, "data\\a.paa", ""},
    };
    for (const auto& c : cases) {
        // The model is written again each round, so every case starts from "data\\a.paa". Its name
        // begins with '-', but Write returns a path that does not begin with it.
        const std::string model = Write("-model.p3d", original);
        std::vector<std::string> arguments = {"replace"};
        std::string shown;
        for (const std::string& argument : c.arguments) {
            arguments.push_back(argument == "M" ? model : argument);
            shown += argument + " ";
        }
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, c.status) << shown << result.err;
        EXPECT_EQ(result.out, c.out) << shown;
        EXPECT_EQ(test::ReadBytes(model), Model({{c.texture}})) << shown;
    }
}

// A path that begins with - is taken as a path after --, and refused before.
TEST_F(CliTest, RelativePathThatLooksLikeAnOptionIsAPathAfterTheSeparator)
{
    Write("-model.p3d", Model({{"data\\a.paa"}}));
    const fs::path before = fs::current_path();
    fs::current_path(Path(""));
    const test::CliResult refused = test::RunCli({"list", "-model.p3d"});
    const test::CliResult listed = test::RunCli({"list", "--", "-model.p3d"});
    // The working directory is restored right after the two runs, before any check, so later tests
    // run in the directory they started in.
    fs::current_path(before);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "data\\a.paa\n");
}

// Each usage error must give status 2, say something on stderr and print nothing on stdout. The
// cases include a missing path, a missing or empty --from, neither or both of --in-place and
// --output, --output with a folder of two models, and code pages the program refuses.
TEST_F(CliTest, BadUsageExitsWith2AndHelpWith0)
{
    const std::string model = Write("model.p3d", Model({{"a.paa"}}));
    Write("two/a.p3d", Model({{"a.paa"}}));
    Write("two/b.p3d", Model({{"a.paa"}}));
    const std::vector<std::vector<std::string>> badUsages = {
        {},
        {"rename", model},
        {"list"},
        {"list", "--faces", "--json", model},
        {"list", "--bogus", model},
        {"info"},
        {"replace", "--to", "x", "--in-place", model},
        {"replace", "--from", "a", "--in-place", model},
        {"replace", "--from", "", "--to", "x", "--in-place", model},
        {"replace", "--from", "a", "--to", "x", model},
        {"replace", "--from", "a", "--to", "x", "--in-place", "--output", Path("out.p3d"), model},
        {"replace", "--from", "a", "--to", "x", "--output", Path("out.p3d"), Path("two")},
        {"list", "--code-page", "0", model},
        {"list", "--code-page", "12345", model},
        {"list", "--code-page", "cp1252", model},
    };
    for (const auto& arguments : badUsages) {
        const test::CliResult result = test::RunCli(arguments);
        // Shows the command and its first argument, or "(none)", in a failure message.
        const std::string shown = arguments.empty() ? "(none)" : arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : "");
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_NE(result.err, "") << shown;
        EXPECT_EQ(result.out, "") << shown;
    }
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"list", "--help"}, {"replace", "--help"}, {"info", "--help"}, {"--version"}}) {
        const test::CliResult result = test::RunCli(arguments);
        EXPECT_EQ(result.status, 0) << arguments[0];
        EXPECT_NE(result.out, "") << arguments[0];
    }
    // After all those runs the model is unchanged and out.p3d was never created.
    EXPECT_EQ(test::ReadBytes(model), Model({{"a.paa"}}));
    EXPECT_FALSE(fs::exists(Path("out.p3d")));
}

// Each message must start with the given text, so it names the argument or option at fault first.
TEST_F(CliTest, UsageMessagesSayWhatIsWrong)
{
    const std::string model = Write("model.p3d", Model({{"a.paa"}}));
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"list", ""}, "PATH: a model file or a folder, not an empty name"},
        {{"replace", "--from", "a", "--to", "b", "--in-place", model, ""}, "PATH: a model file or a folder, not an empty name"},
        {{"check", "--code-page", "abc", model}, "--code-page: the code page must be a number from 1 to 65535"},
        {{"list", "--code-page", "0", model}, "--code-page: the code page must be a number from 1 to 65535"},
    };
    for (const auto& c : cases) {
        const test::CliResult result = test::RunCli(c.arguments);
        EXPECT_EQ(result.status, 2) << c.said;
        EXPECT_EQ(result.err.find(c.said), 0u) << result.err;
    }
    // Each command's help speaks of what that command does with a code page.
    const std::string checkHelp = test::RunCli({"check", "--help"}).out;
    // check's help must not mention --from, which belongs to replace only.
    EXPECT_EQ(checkHelp.find("--from"), std::string::npos) << checkHelp;
    EXPECT_NE(test::RunCli({"replace", "--help"}).out.find("--from and --to are"), std::string::npos);
}

// Before a file is walked it is looked at: what is not an MLOD model is named
// for what it is. Binarized models and Git LFS pointers found in a folder are
// skipped and counted; named one by one, each is a failure.
TEST_F(CliTest, FilesThatAreNoMlodModelsAreNamedForWhatTheyAre)
{
    const std::string good = Model({{"data\\a.paa"}});
    std::string badLod = good;
    // Offset 12 is where the first LOD's signature sits, as the expected error "(offset 12)"
    // shows. Writing "ODOL" there makes a file that begins with MLOD but whose LOD is neither SP3X
    // nor P3DM.
    badLod.replace(12, 4, "ODOL");
    Write("addon/a_good.p3d", good);
    const std::string binarized = Write("addon/b_binarized.p3d", "ODOL\x32\0\0\0\0\0\0\0"s + std::string(64, '\x01'));
    const std::string lfs = Write("addon/c_lfs.p3d", "version https://git-lfs.github.com/spec/v1\noid sha256:8f4e\nsize 6219\n");
    const std::string text = Write("addon/d_text.p3d", "MLDO is no signature");
    const std::string wrongLod = Write("addon/e_lod.p3d", badLod);
    // The file names start with a_ to f_ so the folder order is fixed. f_binarized.P3D, with its
    // upper-case ending, is still found, and it is the second of the 2 binarized models counted.
    Write("addon/f_binarized.P3D", "ODOL\x07\0\0\0\0\0\0\0"s);
    const std::string foreign = text + ": is not an MLOD model: it does not begin with MLOD (offset 0)\n" + wrongLod +
                                ": is not an MLOD model: LOD 0 begins with neither SP3X nor P3DM (offset 12)\n";
    const std::string counted = "2 binarized models skipped: only MLOD models can be read\n"
                                "1 Git LFS pointer skipped: fetch the models with git lfs pull\n";

    // Inside a folder, binarized models and LFS pointers are only counted, one summary line per
    // kind. A file that begins with neither ODOL nor MLOD, or a bad LOD signature, is a failure,
    // which makes the status 1.
    test::CliResult result = test::RunCli({"list", Path("addon")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "== " + Path("addon/a_good.p3d") + "\ndata\\a.paa\n");
    EXPECT_EQ(result.err, foreign + counted);

    // Named one by one, a binarized model and an LFS pointer are failures: the status is 1, and
    // each gets its own line.
    result = test::RunCli({"info", binarized, lfs});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, binarized + ": is a binarized model (ODOL version 50): only MLOD source models can be read\n" + lfs +
                              ": is a Git LFS pointer, not the model (fetch it with git lfs pull)\n");

    fs::remove(text);
    fs::remove(wrongLod);
    // With the two foreign files gone, only skips remain, so the status is 0. The summary adds "3
    // skipped": 2 binarized models and 1 LFS pointer.
    result = test::RunCli({"replace", "--from", "data\\", "--to", "x\\", "--in-place", Path("addon")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, counted + "replace: 1 model changed (1 face), 0 unchanged, 0 failed, 3 skipped\n");
    EXPECT_EQ(test::ReadBytes(Path("addon/a_good.p3d")), Model({{"x\\a.paa"}}));
    EXPECT_EQ(test::RunCli({"check", Path("addon")}).status, 0);
}

TEST_F(CliTest, UnknownCommandIsNamed)
{
    const test::CliResult result = test::RunCli({"rename", Path("model.p3d")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "veltrane-cli: unknown command \"rename\"; the commands are list, replace, check, info and move (see --help)\n");
}

// Texts in the models are bytes of the code page the author wrote them in;
// --code-page converts the arguments to it and the printed texts from it.
TEST_F(CliTest, CodePageConvertsArgumentsToModelBytesAndPrintedTextsToUtf8)
{
    // The model keeps these bytes. The UTF-8 arguments below must convert to them under code page
    // 1251.
    const std::string cyrillic = "\xF2\xE5\xEA\xF1\xF2\xF3\xF0\xFB\\";  // "текстуры\" in code page 1251
    const std::string model = Write("model.p3d", Model({{cyrillic + "a.paa", "data\\caf\xE9.paa"}}));
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"list", "--code-page", "1251", model}, 0, "data\\caf\xD0\xB9.paa\n\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD1\x83\xD1\x80\xD1\x8B\\a.paa\n", ""},
        {{"list", "--code-page", "1252", model}, 0, "data\\caf\xC3\xA9.paa\n\xC3\xB2\xC3\xA5\xC3\xAA\xC3\xB1\xC3\xB2\xC3\xB3\xC3\xB0\xC3\xBB\\a.paa\n", ""},
        {{"replace", "--dry-run", "--code-page", "1251", "--from", "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD1\x83\xD1\x80\xD1\x8B\\", "--to", "\xD0\xB4\\", "--in-place", model},
         0,
         "texture\t\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD1\x83\xD1\x80\xD1\x8B\\a.paa\t\xD0\xB4\\a.paa\t1\n",
         "replace: 1 model would change (1 face), 0 unchanged, 0 failed; nothing was written\n"},
        {{"replace", "--code-page", "1252", "--from", "\xD0\xB4", "--to", "x", "--in-place", model},
         2,
         "",
         "veltrane-cli: --from: the character \"\xD0\xB4\" (U+0434) is not in code page 1252\n"},
        {{"replace", "--code-page", "1251", "--from", "caf", "--to", "\xC3\xA9", "--in-place", model},
         2,
         "",
         "veltrane-cli: --to: the character \"\xC3\xA9\" (U+00E9) is not in code page 1251\n"},
    };
    for (const auto& c : cases) {
        const test::CliResult result = test::RunCli(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << " " << c.arguments[2] << " " << c.arguments[3];
        EXPECT_EQ(result.out, c.out) << c.arguments[0] << " " << c.arguments[2] << " " << c.arguments[3];
        EXPECT_EQ(result.err, c.err) << c.arguments[0] << " " << c.arguments[2] << " " << c.arguments[3];
    }

    // The edit itself, and JSON, which keeps the bytes.
    const test::CliResult edited = test::RunCli(
        {"replace", "--quiet", "--code-page", "1251", "--from", "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD1\x83\xD1\x80\xD1\x8B\\", "--to", "\xD0\xB4\\", "--in-place", model});
    EXPECT_EQ(edited.status, 0) << edited.err;
    // --to has become one byte in the model. The face that did not match keeps its bytes.
    EXPECT_EQ(test::ReadBytes(model), Model({{"\xE4\\a.paa", "data\\caf\xE9.paa"}}));
    const test::CliResult json = test::RunCli({"list", "--json", "--code-page", "1251", model});
    // JSON gives the texture's raw bytes in hex, the same bytes as the edited path above, whatever
    // the code page.
    EXPECT_NE(json.out.find(R"("hex": "e45c612e706161")"), std::string::npos) << json.out;
}

// Ctrl-C: the saves under way end, no model is missing or half-written, no
// temporary file is left, and the line and the status say so.
TEST_F(CliInterruptionTest, InterruptedBatchLeavesEveryModelWholeAndNoTemporaryFile)
{
    // After one Ctrl-C the program ends with status 130 and prints how far it got. The edited
    // count is between kModels / 8 - 1 and kModels / 2, so the batch stopped partway through.
    const test::CliResult result = InterruptHalfWay([](test::CliProcess& process) { process.Interrupt(); });
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_NE(result.err.find("veltrane-cli: interrupted after "), std::string::npos) << result.err;
    const int edited = ModelsEdited();
    EXPECT_GE(edited, kModels / 8 - 1);
    EXPECT_LT(edited, kModels / 2) << "the batch ran to its end";
}

// A second Ctrl-C ends the program at once, still with no model missing or
// half-written and the temporary files of the saves under way removed.
TEST_F(CliInterruptionTest, SecondInterruptionEndsAtOnceLeavingEveryModelWhole)
{
    const test::CliResult result = InterruptHalfWay([](test::CliProcess& process) {
        process.Interrupt();
        // Wine on a busy machine may merge two Ctrl-C that come close together:
        // the program, waiting to write, must end at one that follows, not later.
        for (int more = 0; more < 10 && !process.HasEnded(); ++more)
            process.Interrupt();
    });
    EXPECT_EQ(result.status, 130) << result.err;
    // With the second Ctrl-C, the "interrupted after" line is never printed, and the status is
    // still 130.
    EXPECT_EQ(result.err.find("interrupted after"), std::string::npos) << "it ended before it could tell";
    EXPECT_LT(ModelsEdited(), kModels / 2) << "the batch ran to its end";
}

// A reader that goes away (a pager that is quit, head) stops the batch as
// Ctrl-C does, whichever stream it read; the line that tells of the stop
// cannot reach a closed stderr, and nothing waits for it.
TEST_F(CliInterruptionTest, ClosedStderrStopsTheBatchLeavingEveryModelWholeAndNoTemporaryFile)
{
    // replace without --dry-run prints nothing on stdout (out stays empty), so the line read comes
    // from stderr.
    test::CliProcess process({"replace", "--from", "data\\", "--to", "models\\", "--in-place", Path("addon")});
    ASSERT_TRUE(process.ReadLine());
    // Closing the pipe after one line makes the next write fail, and that stops the batch with
    // status 130.
    process.ClosePipe();
    const test::CliResult result = process.Wait();
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.out, "");
    EXPECT_LT(ModelsEdited(), kModels / 2) << "the batch ran to its end";
}

TEST_F(CliInterruptionTest, ClosedStdoutStopsTheBatch)
{
    // Here stdout is the piped stream. list writes a line per path, so the closed pipe stops it
    // after the first line.
    test::CliProcess process({"list", Path("addon")}, test::CliProcess::Piped::out);
    ASSERT_TRUE(process.ReadLine());
    process.ClosePipe();
    const test::CliResult result = process.Wait();
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_NE(result.err.find("veltrane-cli: interrupted after "), std::string::npos) << result.err;
    // The interruption line says which models were not touched. list edits nothing, so
    // ModelsEdited stays 0.
    EXPECT_NE(result.err.find(" were not touched\n"), std::string::npos) << "the batch ran to its end";
    EXPECT_EQ(ModelsEdited(), 0);
}

TEST_F(CliTest, SameModelNamedTwiceIsEditedOnce)
{
    const std::string model = Write("addon/a.p3d", Model({{"data\\a.paa"}}));
    // The same file is named three ways: through its folder, directly, and through a "." in the
    // path.
    const std::string again = (fs::path(Path("addon")) / "." / "a.p3d").string();
    // --to contains "data\\" again, so a second edit would give "x\\x\\data\\a.paa". The expected
    // bytes and the "1 model changed" summary show the model was edited only once.
    const test::CliResult result =
        test::RunCli({"replace", "--from", "data\\", "--to", "x\\data\\", "--in-place", Path("addon"), model, again});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(model), Model({{"x\\data\\a.paa"}}));
    EXPECT_EQ(result.err, "replace: 1 model changed (1 face), 0 unchanged, 0 failed\n");
}

class CliRealModelsTest : public CliTest {
protected:
    // These tests are skipped when no real-models folder is found.
    void SetUp() override
    {
        m_models = test::RealFilesDir("real-models");
        if (m_models.empty())
            GTEST_SKIP() << "no real models here";
    }
    // This Model hides the fixture's Model: here it gives the path of a real model file.
    std::string Model(const char* name) const { return (m_models / name).string(); }
    // Edits work on a copy in the test folder, so the real file stays as it was for other tests.
    std::string Copy(const char* name) const { return Write(name, test::ReadBytes(Model(name))); }

    fs::path m_models;
};

TEST_F(CliRealModelsTest, TomahawkListsItsTwoPaths)
{
    const test::CliResult result = test::RunCli({"list", Model("tomahawk.p3d")});
    EXPECT_EQ(result.status, 0);
    // "gdtcti" sorts before "TZK" because case is ignored (g before t).
    EXPECT_EQ(result.out, "gdtcti\\textur\\tomahawk.paa\nTZK_Objects\\tomahawk.paa\n");
}

// Its fields fill all 32 bytes: only a replacement that shortens them fits.
TEST_F(CliRealModelsTest, KatIvTakesAShorterPathAndRefusesALongerOne)
{
    const std::string model = Copy("kat_iv.p3d");
    const std::string original = test::ReadBytes(model);
    // The path shown is 32 bytes. Replacing its one "iv" with "ivv" makes 33.
    test::CliResult result = test::RunCli({"replace", "--quiet", "--from", "iv", "--to", "ivv", "--in-place", model});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, model + ": LOD 0 face 0: \"\\x\\kat\\addons\\pharma\\models\\iv\\k\" would become 33 bytes "
                                  "long, more than the 31 a texture path holds; the model is not written\n");
    EXPECT_EQ(test::ReadBytes(model), original);

    // Replacing the 14-byte "\\x\\kat\\addons\\" with the 3-byte "\\k\\" shortens the path from 32
    // to 21 bytes. The file keeps its size, because the path fields have a fixed width.
    result = test::RunCli({"replace", "--from", "\\x\\kat\\addons\\", "--to", "\\k\\", "--in-place", model});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::RunCli({"list", model}).out, "\\k\\pharma\\models\\iv\\k\n");
    EXPECT_EQ(test::ReadBytes(model).size(), original.size());
}

// A binarized model whose LOD count field reads 0, as an empty MLOD model's would.
TEST_F(CliTest, RealBinarizedModelIsNamedAndSkippedInItsAddon)
{
    const fs::path addon = test::RealFilesDir("real-addons") / "kam_breathing";
    if (!fs::is_directory(addon))
        GTEST_SKIP() << "no real addons here";
    const std::string binarized = test::Argument(addon / "models" / "AAT_Kit" / "AAT.p3d");
    // This real binarized model reports ODOL version 73 when named on its own, and the status is
    // 1.
    test::CliResult result = test::RunCli({"info", binarized});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, binarized + ": is a binarized model (ODOL version 73): only MLOD source models can be read\n");

    // In its folder the same model is only counted and skipped: the status is 0, and the other
    // models are listed.
    result = test::RunCli({"list", test::Argument(addon / "models")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "1 binarized model skipped: only MLOD models can be read\n");
    EXPECT_NE(result.out, "");
}

TEST_F(CliRealModelsTest, LaterGenerationCrateIsDescribed)
{
    // Resolution 3e15 is named Roadway, while 2e13 gets no name.
    const test::CliResult result = test::RunCli({"info", Model("p3dm_crate.p3d")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "size: 50845 bytes\n"
                          "LODs: 7\n"
                          "  LOD 0: P3DM, 168 faces, resolution 1\n"
                          "  LOD 1: P3DM, 72 faces, resolution 2\n"
                          "  LOD 2: P3DM, 24 faces, resolution 10000\n"
                          "  LOD 3: P3DM, 24 faces, resolution 1e13 (Geometry)\n"
                          "  LOD 4: P3DM, 12 faces, resolution 2e13\n"
                          "  LOD 5: P3DM, 0 faces, resolution 1e15 (Memory)\n"
                          "  LOD 6: P3DM, 5 faces, resolution 3e15 (Roadway)\n"
                          "distinct textures: 1\n"
                          "distinct materials: 1\n"
                          "distinct proxies: 0\n"
                          "bytes after the last LOD: 0\n");
}

}  // namespace
