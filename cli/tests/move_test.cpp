// veltrane-cli move on a generated tree of two addons, one moved and one
// that refers to it, with every type of file that names paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli_fixture.h"
#include "p3dm_writer.h"
#include "rap_writer.h"

namespace {

namespace fs = std::filesystem;
using test::CliTest;

// Folders are written with backslashes and no leading one; kFrom is 22 bytes and kTo 20, so each
// reference a move rewrites between them changes length.
const std::string kFrom = "x\\tacs\\addons\\arcadian";
const std::string kTo = "z\\ace\\addons\\medical";

// The addon's files, naming the folder given; material names the folder of
// its material reference (spelled in other letter case in the tree).
std::map<std::string, std::string> AddonFiles(const std::string& folder, const std::string& material)
{
    // Face 0 names the folder in its texture and, with a leading backslash, in its material; face
    // 1 uses an a3 texture and no material, which no move touches.
    p3dm::Lod lod = p3dm::LodWithPaths({{folder + "\\data\\body_co.paa", "\\" + material + "\\data\\body.rvmat"},
                                        {"a3\\data_f\\metal_co.paa", ""}});
    // A proxy selection naming the folder's wheel; move reports it as \folder\wheel, without the
    // .01 suffix, as the dry-run test expects.
    lod.tags = {{"proxy:\\" + folder + "\\wheel.01", std::string(9, '\1')}};
    rap::Class stage;
    // glass.rvmat is built with rap::Build, unlike body.rvmat, which is written as text, so its
    // texture reference sits in a nested Stage1 class of that format.
    stage.entries = {rap::Value("texture", folder + "\\data\\glass_ca.paa")};
    rap::File glass;
    glass.root.entries = {rap::Nested("Stage1", stage)};
    rap::Class patch;
    // The textures array's second entry names arcadian_v2, whose path begins with the same letters
    // as the moved folder and must stay as it is.
    patch.entries = {rap::Value("model", "\\" + folder + "\\body.p3d"),
                     {rap::Entry::array, "textures", {}, 0, rap::Array{{folder + "\\data\\body_co.paa", "\\x\\tacs\\addons\\arcadian_v2\\x.paa"}}}};
    rap::File bin;
    bin.root.entries = {rap::Nested("CfgPatches", patch)};
    // File paths in the tree stay under tacs/addons/arcadian whatever folder is given; only
    // contents change. The config.cpp comment and #define always name kFrom, so every expected
    // tree keeps them; the #define is the macro line that move reports and leaves.
    return {
        {"tacs/addons/arcadian/$PBOPREFIX$", folder + "\r\nversion=2\r\n"},
        {"tacs/addons/arcadian/body.p3d", p3dm::Build({{lod}})},
        {"tacs/addons/arcadian/old.p3d", test::Model({{folder + "\\a.paa"}})},
        {"tacs/addons/arcadian/data/body.rvmat",
         "class Stage1 { texture = \"" + folder + "\\data\\body_nohq.paa\"; };\r\nsurfaceInfo = \"a3\\data_f\\metal.bisurf\";\r\n"},
        {"tacs/addons/arcadian/data/glass.rvmat", rap::Build(glass)},
        {"tacs/addons/arcadian/config.cpp", "#include \"\\" + folder + "\\script.hpp\"\n"
                                            "// the old folder was " + kFrom + "\n"
                                            "#define PREFIX " + kFrom + "\n"
                                            "class CfgPatches { class A { model = \"\\" + folder + "\\body.p3d\"; "
                                            "sibling = \"\\x\\tacs\\addons\\arcadian_v2\\x.paa\"; }; };\n"},
        {"tacs/addons/arcadian/config.bin", rap::Build(bin)},
        {"other/user/$PBOPREFIX$", "x\\other\\user"},
        {"other/user/user.p3d", test::Model({{folder + "\\a.paa"}})},
    };
}

// The files that stay whatever moves: the images, and a sibling addon whose
// name begins as the moved one's does.
const std::map<std::string, std::string> kStayingFiles = {
    {"tacs/addons/arcadian/data/body_co.paa", ""},
    {"tacs/addons/arcadian/data/body_nohq.paa", ""},
    {"tacs/addons/arcadian/data/glass_ca.paa", ""},
    {"tacs/addons/arcadian/script.hpp", ""},
    {"tacs/addons/arcadian/a.paa", ""},
    {"tacs/addons/arcadian/wheel.p3d", test::Model({{"a3\\data\\wheel.paa"}})},
    {"tacs/addons/arcadian_v2/$PBOPREFIX$", "x\\tacs\\addons\\arcadian_v2\n"},
    {"tacs/addons/arcadian_v2/x.paa", ""},
    {"tacs/addons/arcadian_v2/v2.p3d", test::Model({{"x\\tacs\\addons\\arcadian_v2\\x.paa"}})},
};

// Each test writes its tree under P in the fixture's directory and runs the command line on it;
// map keys are paths relative to P with forward slashes.
class MoveTest : public CliTest {
protected:
    void WriteTree(const std::map<std::string, std::string>& files)
    {
        for (const auto& [name, bytes] : files)
            Write("P/" + name, bytes);
    }
    // Compares each listed file byte for byte, naming it on failure; files not in the map are not
    // checked, which is why the tests also compare Names().
    void Expect(const std::map<std::string, std::string>& files) const
    {
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(test::ReadBytes(Path("P/" + name)), bytes) << name;
    }
    // Builds move, then the given options, then from, to and the root P, as in move --dry-run FROM
    // TO P.
    test::CliResult Move(const std::string& from, const std::string& to, std::vector<std::string> options = {})
    {
        options.insert(options.begin(), "move");
        for (const std::string& argument : {from, to, Path("P")})
            options.push_back(argument);
        return test::RunCli(options);
    }
};

TEST_F(MoveTest, MovesEveryReferenceAndPrefixAndBackByteForByte)
{
    WriteTree(kStayingFiles);
    // The material reference is spelled in capitals here, yet after the move it must read exactly
    // as kTo, so the rewritten part takes the target's spelling.
    WriteTree(AddonFiles(kFrom, "X\\TACS\\Addons\\Arcadian"));
    // Compared after the move, so the list Names gives must be the same once the move is done.
    const std::vector<std::string> namesBefore = Names();

    test::CliResult result = Move(kFrom, kTo);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, Path("P/tacs/addons/arcadian/config.cpp") + ":3: the path is built by a macro; change it by hand\n"
                          "move: 8 files changed (3 models, 2 materials, 2 configs, 1 prefix file), 12 references moved, 1 macro line left\n");
    Expect(AddonFiles(kTo, kTo));
    Expect(kStayingFiles);
    EXPECT_EQ(Names(), namesBefore);
    // check on the moved tree must exit 0, with its output shown if not.
    const test::CliResult check = test::RunCli({"check", Path("P")});
    EXPECT_EQ(check.status, 0) << check.out << check.err;

    result = Move(kTo, kFrom);
    EXPECT_EQ(result.status, 0) << result.err;
    Expect(AddonFiles(kFrom, kFrom));  // the reference in other letter case comes back spelled as FROM
    Expect(kStayingFiles);
    // Once the tree is moved back nothing names kTo, so a further dry run finds nothing.
    EXPECT_EQ(Move(kTo, kFrom, {"--dry-run"}).err, "move: 0 files would change, 0 references would move; nothing was written\n");
}

TEST_F(MoveTest, DryRunTellsEachReferenceAndWritesNothing)
{
    WriteTree(AddonFiles(kFrom, kFrom));
    // FROM is given with a leading slash and a trailing backslash and still reported as kFrom;
    // --kind prefix,proxy keeps every other kind out. Each line is file, kind, old path, new path
    // and count.
    const test::CliResult result = Move("/" + kFrom + "\\", kTo, {"--dry-run", "--kind", "prefix,proxy"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, Path("P/tacs/addons/arcadian/$PBOPREFIX$") + "\tprefix\t" + kFrom + "\t" + kTo + "\t1\n" +
                              Path("P/tacs/addons/arcadian/body.p3d") + "\tproxy\t\\" + kFrom + "\\wheel\t\\" + kTo + "\\wheel\t1\n");
    // A dry run leaves every file as written.
    Expect(AddonFiles(kFrom, kFrom));
}

// One file that cannot be moved stops the whole move before anything is written.
TEST_F(MoveTest, AFileThatCannotBeMovedChangesNothing)
{
    WriteTree(AddonFiles(kFrom, kFrom));
    // A file that begins with ODOL and holds the folder in capitals.
    Write("P/other/user/binarized.p3d", "ODOL\x07\0\0\0\0\0\0\0" + std::string("\\X\\TACS\\addons\\arcadian\\m.p3d"));
    const std::vector<std::string> namesBefore = Names();
    const test::CliResult result = Move(kFrom, "z\\much\\much\\longer\\than\\before");  // 28 bytes become 36
    EXPECT_EQ(result.status, 1);
    // Both refusals, this one and the old.p3d face, must be in stderr, so the move reports more
    // than the first file it cannot change.
    EXPECT_NE(result.err.find(Path("P/other/user/binarized.p3d") + ": is a binarized model that holds " + kFrom), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(Path("P/tacs/addons/arcadian/old.p3d") + ": LOD 0 face 0"), std::string::npos) << result.err;
    // The last 26 bytes: 25 of move: nothing was changed and the newline.
    EXPECT_EQ(result.err.substr(result.err.size() - 26), "move: nothing was changed\n");
    Expect(AddonFiles(kFrom, kFrom));
    EXPECT_EQ(Names(), namesBefore);
}

TEST_F(MoveTest, FromAndToMustNameDifferentFolders)
{
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"a\\b", "/a/b/"}, {"\\", "a"}, {"a", ""}}) {
        const test::CliResult result = Move(from, to);
        EXPECT_EQ(result.status, 2) << from << " " << to;
        EXPECT_NE(result.err, "");
    }
}

// The real addon names its own prefix in a binarized model, which no move
// can change: refused, then moved with it left behind, and back.
TEST_F(MoveTest, RealAddonWithABinarizedModelIsRefusedThenMovedLeavingItAndBack)
{
    // Runs only where a copy of the real addon is found; otherwise skipped.
    const fs::path addon = test::RealFilesDir("real-addons") / "kam_breathing";
    if (!fs::is_directory(addon))
        GTEST_SKIP() << "no real addons here";
    fs::create_directories(Path("P/kam_breathing"));
    fs::copy(addon, Path("P/kam_breathing"), fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(Path("P")))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);  // the shared copies may be read-only
    // A snapshot of every regular file under P, keyed by its path relative to P with forward
    // slashes, the form Expect takes.
    std::map<std::string, std::string> original;
    for (const auto& entry : fs::recursive_directory_iterator(Path("P"))) {
        if (entry.is_regular_file())
            original[fs::relative(entry.path(), Path("P")).generic_string()] = test::ReadBytes(entry.path().string());
    }
    const std::string from = "x\\kat\\addons\\breathing";
    // Without --leave-binarized the binarized model refuses the move with status 1 and every file
    // stays as copied.
    test::CliResult result = Move(from, "z\\kat\\breathing");
    EXPECT_EQ(result.status, 1);
    Expect(original);

    // With --leave-binarized the move goes on, rewrites the prefix file and warns that AAT.p3d
    // still names FROM.
    result = Move(from, "z\\kat\\breathing", {"--leave-binarized"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(Path("P/kam_breathing/$PBOPREFIX$")), "z\\kat\\breathing");
    EXPECT_NE(result.err.find("AAT.p3d: is a binarized model that still holds " + from), std::string::npos) << result.err;

    // Moving back restores every file byte for byte, AAT.p3d included, since neither move wrote
    // it.
    result = Move("z\\kat\\breathing", from);
    EXPECT_EQ(result.status, 0) << result.err;
    Expect(original);
}

}  // namespace

namespace {

// Stopped once every new file is written beside its old one, before the
// first is renamed into place: nothing changes, and no temporary file stays.
// The notes of the macro lines, printed between the two, fill stderr's pipe,
// so that the program waits there while it is stopped.
TEST_F(MoveTest, StopBetweenWritingAndRenamingChangesNothing)
{
    std::map<std::string, std::string> files;
    // 200 config folders, c1000 to c1199, each with a macro line that move notes on stderr and a
    // model reference it rewrites.
    for (int index = 0; index < 200; ++index) {
        files["configs/c" + std::to_string(1000 + index) + "/config.cpp"] =
            "#define PREFIX " + kFrom + "\nclass A { model = \"\\" + kFrom + "\\m" + std::to_string(index) + ".p3d\"; };\n";
    }
    WriteTree(files);
    const std::vector<std::string> namesBefore = Names();
    // Run as a separate process so the test can interrupt it before it ends.
    test::CliProcess process({"move", kFrom, kTo, Path("P")});
    const std::optional<std::string> line = process.ReadLine();
    ASSERT_TRUE(line.has_value());
    process.WaitUntilPipeIsFull(line->size() + 1);
    process.Interrupt();
    const test::CliResult result = process.Wait();
    // 130 is 128 plus the number of SIGINT, the usual status of a process ended by an interrupt.
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - 26), "move: nothing was changed\n");
    // Every config keeps its original bytes and Names is unchanged, so no file written beside an
    // old one remains.
    Expect(files);
    EXPECT_EQ(Names(), namesBefore);
}

}  // namespace

namespace {

// Letter case is ignored for every letter, as check ignores it, in the code page of the files.
TEST_F(MoveTest, FoldersMatchIgnoringLetterCaseOfEveryLetter)
{
    // \xC9 is É in code page 1252; the second path spells the folder with a plain e.
    const std::string model = Write("P/m.p3d", test::Model({{"X\\CAF\xC9\\a.paa", "x\\cafe\\b.paa"}}));  // in code page 1252
    // FROM is given in UTF-8, é as C3 A9; --code-page 1252 makes move read the model's bytes in
    // that code page, so É in the file matches é in FROM.
    const test::CliResult result = test::RunCli({"move", "--code-page", "1252", "x\\Caf\xC3\xA9", "y", Path("P")});
    EXPECT_EQ(result.status, 0) << result.err;
    // Only the first path moves: É matches é by case, while e is a different letter.
    EXPECT_EQ(test::ReadBytes(model), test::Model({{"y\\a.paa", "x\\cafe\\b.paa"}}));
}

}  // namespace

namespace {

// The README's example: an addon's folder and prefix moved to tk\crates while
// its references still name vt\crates; check finds them, move moves them.
TEST_F(MoveTest, AddonWhoseFolderMovedIsFoundByCheckAndMended)
{
    // The model still names vt\crates in a texture, a material and a proxy while its prefix file
    // already says tk\crates.
    p3dm::Lod crate = p3dm::LodWithPaths({{"vt\\crates\\data\\crate_co.paa", "vt\\crates\\data\\crate.rvmat"},
                                          {"a3\\data_f\\metal_co.paa", ""}});
    crate.tags = {{"proxy:\\vt\\crates\\lid.01", std::string(9, '\1')}};
    WriteTree({
        {"tk/crates/$PBOPREFIX$", "tk\\crates\n"},
        {"tk/crates/crate.p3d", p3dm::Build({{crate}})},
        {"tk/crates/lid.p3d", p3dm::Build({{p3dm::LodWithPaths({{"vt\\crates\\data\\lid_co.paa", "vt\\crates\\data\\crate.rvmat"}})}})},
        {"tk/crates/data/crate.rvmat", "class Stage1 { texture = \"vt\\crates\\data\\crate_nohq.tga\"; };\n"
                                       "surfaceInfo = \"vt\\crates\\data\\wood.bisurf\";\n"},
        {"tk/crates/data/crate_co.paa", ""},
        {"tk/crates/data/crate_nohq.paa", ""},
        {"tk/crates/data/lid_co.paa", ""},
        {"tk/crates/data/wood.bisurf", ""},
        {"vt/props/$PBOPREFIX$", "vt\\props\n"},
    });
    // Only lid.p3d's bytes are kept, enough to show the dry run below writes nothing.
    const std::map<std::string, std::string> before = {{"tk/crates/lid.p3d", test::ReadBytes(Path("P/tk/crates/lid.p3d"))}};
    // check limited to tk/crates with P as root, run once before the move and once after.
    const std::vector<std::string> check = {"check", "--root", Path("P"), Path("P/tk/crates")};
    test::CliResult result = test::RunCli(check);
    // Before the move check exits 1 and lists the surface file under vt\crates as missing, beside
    // its tk\crates counterpart.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.out.find("missing\tsurface\tvt\\crates\\data\\wood.bisurf\ttk\\crates\\data\\wood.bisurf\n"), std::string::npos)
        << result.out;

    result = Move("vt\\crates", "tk\\crates", {"--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(Path("P/tk/crates/crate.p3d") + "\tproxy\t\\vt\\crates\\lid\t\\tk\\crates\\lid\t1\n"), std::string::npos)
        << result.out;
    // Seven references in three files: crate.p3d has a texture, a material and a proxy, lid.p3d a
    // texture and a material, crate.rvmat a texture and a surfaceInfo. The prefix file already
    // names tk\crates, so it is not counted.
    EXPECT_EQ(result.err, "move: 3 files would change (2 models, 1 material), 7 references would move; nothing was written\n");
    Expect(before);

    result = Move("vt\\crates", "tk\\crates");
    EXPECT_EQ(result.err, "move: 3 files changed (2 models, 1 material), 7 references moved\n");
    result = test::RunCli(check);
    EXPECT_EQ(result.status, 0) << result.out;
    // After the move check passes, and only the a3 texture of crate.p3d is left outside the tree.
    EXPECT_EQ(result.err, "1 external reference under a3: --external lists it\n");
}

}  // namespace
