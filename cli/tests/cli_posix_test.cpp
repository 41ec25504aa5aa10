// End-to-end tests of veltrane-cli that need POSIX: permissions, inodes,
// symbolic links, file names that are not UTF-8, file-size limits, small
// disks, pipes and terminals.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "cli_runner_posix.h"

namespace {

namespace fs = std::filesystem;
using test::CliInterruptionTest;
using test::CliTest;
using test::kLong30;
using test::Model;

// Returns the inode number of path, or 0 if stat fails, since info starts zeroed. A save by rename
// gives a file a new inode, so an unchanged number shows the file was not rewritten.
ino_t Inode(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

TEST_F(CliTest, ListJsonLosesNothingOfBytesThatAreNotUtf8)
{
    // The three names are plain ASCII, a lone byte that is not valid UTF-8, and a valid two-byte
    // UTF-8 sequence; the JSON must keep all three apart.
    sp3x::Lod visual = sp3x::LodWithTextures({"data\\a.paa", "data\\caf\xe9.paa", "data\\caf\xc3\xa9.paa"});
    // Each texture given to LodWithTextures becomes one face, so this LOD has two faces with empty
    // names; the expected textures list shows empty names are not listed.
    sp3x::Lod geometry = sp3x::LodWithTextures({"", ""});
    geometry.resolution = sp3x::kGeometryResolution;
    const std::string bytes = sp3x::Build(sp3x::Model{{visual, geometry}});
    // The model's own file name also carries a byte that is not valid UTF-8, so the path needs the
    // hex form as well.
    const std::string model = Write("mod\xe8le.p3d", bytes);

    const test::CliResult result = test::RunCli({"list", "--json", model});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json document = nlohmann::json::parse(result.out);
    ASSERT_EQ(document["models"].size(), 1u);
    const nlohmann::json& entry = document["models"][0];
    std::string pathHex;
    // Builds the lowercase hex of each byte of the path, high nibble first; for example the byte
    // 0xe8 gives c >> 4 = 14, which is 'e', and c & 15 = 8, which is '8'.
    for (const unsigned char c : model) {
        pathHex += "0123456789abcdef"[c >> 4];
        pathHex += "0123456789abcdef"[c & 15];
    }
    EXPECT_EQ(entry["path"]["hex"], pathHex);
    // The text form replaces the invalid byte with U+FFFD, whose UTF-8 bytes are EF BF BD.
    EXPECT_NE(entry["path"]["text"].get<std::string>().find("mod\xef\xbf\xbdle.p3d"), std::string::npos);
    EXPECT_EQ(entry["size"], bytes.size());
    // Faces follow the texture counts given above: 3 in the visual LOD and 2 in the geometry LOD.
    EXPECT_EQ(entry["lods"], nlohmann::json::parse(R"([{"format": "SP3X", "faces": 3, "resolution": 1.0},
                                                       {"format": "SP3X", "faces": 2, "resolution": 1e13}])"));
    EXPECT_EQ(entry["materials"], nlohmann::json::array());
    EXPECT_EQ(entry["proxies"], nlohmann::json::array());
    // A name that is valid UTF-8 stays a plain string; one that is not becomes an object holding a
    // readable text and the exact bytes in hex.
    EXPECT_EQ(entry["textures"], nlohmann::json::parse(R"([
        "data\\a.paa",
        "data\\café.paa",
        {"text": "data\\caf\ufffd.paa", "hex": "646174615c636166e92e706161"}
    ])"));
}

TEST_F(CliTest, ReplaceInPlaceRewritesOnlyChangedModelsKeepingTheirPermissions)
{
    // Three faces match "data\\": two in LOD 0 and one in LOD 1. "other.paa" does not match, and
    // the trailing bytes must survive the rewrite.
    const std::string changed = Write("addon/tank.p3d", Model({{"data\\a.paa", "other.paa", "data\\a.paa"}, {"data\\b.paa"}}, "tail"));
    // The mode is set away from the default so that a rewrite which dropped it would be seen.
    chmod(changed.c_str(), 0640);
    // "Data\\" differs from "--from" only in case, and the expected summary counts this model as
    // unchanged.
    const std::string unchanged = Write("addon/crate.p3d", Model({{"Data\\a.paa"}}));
    const ino_t unchangedInode = Inode(unchanged);

    const test::CliResult result =
        test::RunCli({"replace", "--from", "data\\", "--to", "myaddon\\data\\", "--in-place", Path("addon")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "replace: 1 model changed (3 faces), 1 unchanged, 0 failed\n");
    EXPECT_EQ(test::ReadBytes(changed),
              Model({{"myaddon\\data\\a.paa", "other.paa", "myaddon\\data\\a.paa"}, {"myaddon\\data\\b.paa"}}, "tail"));
    EXPECT_EQ(Inode(unchanged), unchangedInode);
    EXPECT_EQ(test::ReadBytes(unchanged), Model({{"Data\\a.paa"}}));
    struct stat info {};
    stat(changed.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the two models are listed, so the save left no temporary file behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"addon", "addon/crate.p3d", "addon/tank.p3d"}));
}

// The model is reached three ways: through its folder, by its own path and through a symlink. Had
// it been edited twice, "x\\data\\" would match "data\\" again and become "x\\x\\data\\".
TEST_F(CliTest, AFileReachedTwiceIsEditedOnce)
{
    const std::string model = Write("addon/a.p3d", Model({{"data\\a.paa"}}));
    fs::create_symlink("a.p3d", Path("addon/link.p3d"));
    const test::CliResult result = test::RunCli(
        {"replace", "--from", "data\\", "--to", "x\\data\\", "--in-place", Path("addon"), model, Path("addon/link.p3d")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(model), Model({{"x\\data\\a.paa"}}));
    // The link must still be a link, not replaced by a file of its own.
    EXPECT_TRUE(fs::is_symlink(Path("addon/link.p3d")));
}

// Hard links are names of their own: each ends with the new paths (the
// rename of each breaks the link, as any all-or-nothing save must).
TEST_F(CliTest, EveryHardLinkedNameIsEditedAndASymbolicLinkToANameListedIsNot)
{
    // h1 and h2 share one inode, and s points at h1. The folder d lists all three, and h2 is also
    // given by name. The summary expects two models changed, because s counts as h1.
    const std::string first = Write("d/h1.p3d", Model({{"data\\a.paa"}}));
    fs::create_hard_link(first, Path("d/h2.p3d"));
    fs::create_symlink("h1.p3d", Path("d/s.p3d"));
    const test::CliResult result =
        test::RunCli({"replace", "--from", "data\\", "--to", "x\\", "--in-place", Path("d"), Path("d/h2.p3d")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "replace: 2 models changed (2 faces), 0 unchanged, 0 failed\n");
    // After the run h1 and h2 are separate files. s reads through h1, so all three names show the
    // edited bytes.
    for (const char* name : {"d/h1.p3d", "d/h2.p3d", "d/s.p3d"})
        EXPECT_EQ(test::ReadBytes(Path(name)), Model({{"x\\a.paa"}})) << name;
    EXPECT_TRUE(fs::is_symlink(Path("d/s.p3d")));
}

// Holds a file's user and group; the defaulted == lets EXPECT_EQ compare two of them.
struct Owner {
    uid_t user;
    gid_t group;
    bool operator==(const Owner&) const = default;
};

Owner OwnerOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return {info.st_uid, info.st_gid};
}

// A model the user may not write stays as it is, though its folder would let
// a new file take its place; one the user may write keeps its owner where the
// system allows it (root: always).
TEST_F(CliTest, ModelReadOnlyForTheUserIsRefusedAndAnEditKeepsTheOwner)
{
    const std::string original = Model({{"data\\a.paa"}});
    const std::string model = Write("shared/model.p3d", original);
    const std::string output = Write("shared/out.p3d", "old output");
    // The temporary folder is opened to everyone so that nobody can reach shared. shared lets
    // anyone create files, so any refusal must come from the model's own mode.
    chmod(Path("").c_str(), 0755);
    chmod(Path("shared").c_str(), 0777);
    test::PosixCliEnvironment environment;
    // As root, permission bits do not stop writing, so the runs are made as nobody. Other users
    // get files made read-only for everyone.
    if (geteuid() == 0) {
        environment.user = test::kNobody;  // the files stay root's, mode 0644
    } else {
        chmod(model.c_str(), 0444);
        chmod(output.c_str(), 0444);
    }
    const struct {
        std::vector<std::string> destination;
        std::string refused;
    } runs[] = {
        {{"--in-place"}, model},
        {{"--dry-run", "--in-place"}, model},
        {{"--output", output}, output},
    };
    for (const auto& run : runs) {
        std::vector<std::string> arguments = {"replace", "--from", "data\\", "--to", "x\\", model};
        // The destination flags go right after "replace"; for example the second run becomes
        // "replace --dry-run --in-place --from ...".
        arguments.insert(arguments.begin() + 1, run.destination.begin(), run.destination.end());
        const test::CliResult result = test::RunCli(arguments, environment);
        // The runner reports 126 when it cannot start the program as the other user.
        ASSERT_NE(result.status, 126) << "cannot run as another user here";
        EXPECT_EQ(result.status, 1) << run.destination[0];
        // Only the first line of stderr is compared, so a summary line after it does not matter.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), run.refused + ": is read-only for you\n") << result.err;
    }
    EXPECT_EQ(test::ReadBytes(model), original);
    EXPECT_EQ(test::ReadBytes(output), "old output");
    EXPECT_EQ(Names(), (std::vector<std::string>{"shared", "shared/model.p3d", "shared/out.p3d"}));

    // Changing a file's owner needs root, so the part that keeps the owner runs only as root.
    if (geteuid() != 0)
        return;
    chown(model.c_str(), test::kNobody, test::kNobody);
    // Runs as root on a file owned by nobody; the rewritten file must still belong to nobody.
    const test::CliResult result = test::RunCli({"replace", "--quiet", "--from", "data\\", "--to", "x\\", "--in-place", model});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(model), Model({{"x\\a.paa"}}));
    EXPECT_EQ(OwnerOf(model), (Owner{test::kNobody, test::kNobody}));
}

TEST_F(CliTest, WriteBeyondTheFileSizeLimitLeavesTheOriginalAndNoTemporaryFile)
{
    const std::string original = Model({{"data\\a.paa", "data\\b.paa"}});
    // The original is larger than the 200-byte limit, so writing any copy of it must hit the
    // limit.
    ASSERT_GT(original.size(), 200u);
    const std::string model = Write("model.p3d", original);

    const test::CliResult result =
        test::RunCli({"replace", "--quiet", "--from", "data\\", "--to", "x\\", "--in-place", model}, {.fileSizeLimit = 200});
    EXPECT_EQ(result.status, 1);
    // The failed write leaves the original as it was, and Names shows that the temporary file is
    // gone.
    EXPECT_EQ(result.err, "Disk full while accessing " + model + ".\n");
    EXPECT_EQ(test::ReadBytes(model), original);
    EXPECT_EQ(Names(), std::vector<std::string>{"model.p3d"});
}

// Models are saved several at once; what is printed keeps the order of the paths.
TEST_F(CliTest, ReplaceOverManyModelsReportsEachFailureInPathOrderAndSavesTheRest)
{
    // Each digit of the pattern below indexes this list: 0 saved, 1 damaged, 2 over-long and 3
    // beyond the size limit.
    enum Kind { kSaved, kDamaged, kOverLong, kBeyondSizeLimit };
    struct Case {
        Kind kind;
        std::string bytes;
        std::function<std::string(const std::string& path)> line;  // how the failure line starts
    };
    const std::string small = Model({{"data\\a.paa"}});
    const std::string large = Model({std::vector<std::string>(400, "data\\b.paa")});
    // kLong30 is 5 + 21 + 4 = 30 bytes. Replacing the 5-byte "data\\" with the 7-byte "models\\"
    // gives 32, which the program refuses.
    const std::vector<Case> kinds = {
        {kSaved, small, nullptr},
        {kDamaged, small.substr(0, small.size() - 10), [](const std::string& path) { return path + ": is damaged or not an MLOD model"; }},
        {kOverLong, Model({{"data\\a.paa", kLong30}}),
         [](const std::string& path) { return path + ": LOD 0 face 1: \"" + kLong30 + "\" would become 32 bytes long"; }},
        {kBeyondSizeLimit, large, [](const std::string& path) { return "Disk full while accessing " + path + "."; }},
    };
    // The limit holds for what the program prints to the file of its stderr as well.
    const std::size_t fileSizeLimit = 16384;
    // The 400-face model must exceed the limit, or it would be saved rather than fail.
    ASSERT_GT(large.size(), fileSizeLimit);

    // Failures in runs and alone, among models that are saved.
    const std::string pattern = "0001002220030330123000";
    std::vector<std::string> paths;
    std::vector<std::string> names = {"addon"};
    std::size_t saved = 0;
    for (std::size_t index = 0; index < 3 * pattern.size(); ++index) {
        // Indices below 10 get a leading 0 (model00 to model65), so sorted names follow index
        // order, which is the order the failure lines are checked in.
        const std::string name = "addon/model" + std::string(index < 10 ? "0" : "") + std::to_string(index) + ".p3d";
        paths.push_back(Write(name, kinds[pattern[index % pattern.size()] - '0'].bytes));
        names.push_back(name);
        // Each saved model has one face, so the summary's face count equals the number of models
        // saved.
        saved += pattern[index % pattern.size()] == '0';
    }

    const test::CliResult result = test::RunCli({"replace", "--from", "data\\", "--to", "models\\", "--in-place", Path("addon")},
                                                {.fileSizeLimit = fileSizeLimit});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    std::istringstream failures(result.err);
    std::string line;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const Case& expected = kinds[pattern[index % pattern.size()] - '0'];
        if (expected.kind == kSaved) {
            EXPECT_EQ(test::ReadBytes(paths[index]), Model({{"models\\a.paa"}})) << paths[index];
            continue;
        }
        EXPECT_EQ(test::ReadBytes(paths[index]), expected.bytes) << paths[index];
        // Each failed model takes the next line of stderr, which checks that the lines come in
        // path order.
        ASSERT_TRUE(std::getline(failures, line)) << "no line for " << paths[index];
        // find == 0 checks only the start of the line, since the text after the reason may vary.
        EXPECT_EQ(line.find(expected.line(paths[index])), 0u) << line;
    }
    // After the last failure comes exactly one summary line, and nothing after it.
    ASSERT_TRUE(std::getline(failures, line));
    EXPECT_EQ(line, "replace: " + std::to_string(saved) + " models changed (" + std::to_string(saved) + " faces), 0 unchanged, " +
                        std::to_string(paths.size() - saved) + " failed");
    EXPECT_FALSE(std::getline(failures, line)) << line;
    EXPECT_EQ(Names(), names);
}

TEST_F(CliTest, ProgressLineOnlyOnATerminalAndOnlyForSeveralModels)
{
    const std::string a = Write("a.p3d", Model({{"a.paa"}}));
    const std::string b = Write("b.p3d", Model({{"b.paa"}}));

    const test::CliResult several = test::RunCli({"list", a, b}, {.fileSizeLimit = std::nullopt, .stderrIsTerminal = true});
    EXPECT_EQ(several.status, 0);
    // On a terminal the program prints progress such as "[0/2] path", starting with a carriage
    // return that overwrites the line.
    EXPECT_NE(several.err.find("\r[0/2] " + a), std::string::npos) << several.err;
    EXPECT_EQ(several.err.back(), '\r');  // the line is cleared at the end

    // Neither a single model nor a stderr that is not a terminal gets a progress line.
    EXPECT_EQ(test::RunCli({"list", a}, {.fileSizeLimit = std::nullopt, .stderrIsTerminal = true}).err, "");
    EXPECT_EQ(test::RunCli({"list", a, b}).err, "");
}

// SIGTERM and SIGHUP, from a shutdown or a closed terminal, stop the batch
// as Ctrl-C does.
TEST_F(CliInterruptionTest, TerminationAndHangUpStopTheBatchAsCtrlCDoes)
{
    // The same batch is set up once and interrupted by each signal in turn; ModelsEdited then
    // checks every file is whole, either original or fully edited.
    for (const int signal : {SIGTERM, SIGHUP}) {
        const test::CliResult result = InterruptHalfWay([&](test::CliProcess& process) { process.Signal(signal); });
        // 130 is the status the test expects for each of these signals, the same as for Ctrl-C.
        EXPECT_EQ(result.status, 130) << signal << result.err;
        EXPECT_NE(result.err.find("veltrane-cli: interrupted after "), std::string::npos) << result.err;
        // This message proves the stop came part-way through the batch rather than after it.
        EXPECT_NE(result.err.find(" were not touched\n"), std::string::npos) << "the batch ran to its end";
        ModelsEdited();
    }
}

// Reading a pipe would wait for a writer that never comes, and a device may
// never end: both are refused before they are read, as is a link that
// leads to itself, and none of them is written over as --output.
TEST_F(CliTest, AnythingButARegularFileIsRefusedWithoutBeingRead)
{
    // mkfifo makes a named pipe; opening it to read would block until a writer appears.
    const std::string pipe = Path("pipe.p3d");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The link's target is its own name, so following it loops.
    fs::create_symlink("self.p3d", Path("self.p3d"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {pipe, "is a pipe, not a file"},
        {"/dev/zero", "is a device, not a file"},
        {"/dev/null", "is a device, not a file"},
        {Path("self.p3d"), "is a link that points to itself"},
    };
    for (const auto& c : cases)
        ExpectRefusedAsModelAndOutput(c.path, c.reason);
    EXPECT_TRUE(fs::is_symlink(Path("self.p3d")));
    std::vector<std::string> names;  // Names() would follow the link
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // model.p3d is the one ExpectRefusedAsModelAndOutput writes; no --output file appeared beside
    // the pipe or the link.
    EXPECT_EQ(names, (std::vector<std::string>{"model.p3d", "pipe.p3d", "self.p3d"}));
}

// Root writes into any folder of an ordinary file system, but not into sysfs.
TEST_F(CliTest, FolderThatRefusesTheNewFileIsNamedAsTheFolder)
{
    // As root, only a file system like sysfs refuses a new file. Any other user is refused by a
    // folder of mode 0555.
    std::string folder = "/sys/kernel";
    if (geteuid() != 0) {
        folder = Path("read-only");
        fs::create_directory(folder);
        chmod(folder.c_str(), 0555);
    }
    const std::string model = Write("model.p3d", Model({{"data\\a.paa"}}));
    const test::CliResult result =
        test::RunCli({"replace", "--quiet", "--from", "data\\", "--to", "x\\", "--output", folder + "/out.p3d", model});
    EXPECT_EQ(result.status, 1);
    // The error names the folder, not out.p3d, because creating the new file in that folder is
    // what fails.
    EXPECT_EQ(result.err, "Access to " + folder + " was denied.\n");
    EXPECT_FALSE(fs::exists(folder + "/out.p3d"));
}

// A disk with room for one more model: every model is saved, as each replaces
// its old file. With no room at all, none is, and none is lost.
TEST_F(CliTest, ModelsOnADiskWithRoomForOneMoreAreAllSavedAndOnAFullOneNoneChanges)
{
    constexpr std::size_t kModels = 24;
    const std::string original = Model({std::vector<std::string>(600, "data\\a.paa")});
    const std::string edited = Model({std::vector<std::string>(600, "models\\a.paa")});
    // pages is the original's size in 4096-byte blocks, rounded up; for example 5000 bytes gives
    // (5000 + 4095) / 4096 = 2.
    const std::size_t pages = (original.size() + 4095) / 4096;
    std::vector<std::string> names = {"addon"};
    for (std::size_t index = 0; index < kModels; ++index) {
        names.push_back("addon/model" + std::to_string(10 + index) + ".p3d");
        Write(names.back(), original);
    }
    // This leaves room for all 24 originals, one more model and half a model's pages. Each save
    // needs space for only one new file before the rename frees the old one.
    const std::size_t diskBytes = (kModels + 1) * pages * 4096 + 4096 * (pages / 2);

    const std::optional<test::CliResult> result = test::RunCliOnSmallDisk(
        Path("addon"), diskBytes, {"replace", "--from", "data\\", "--to", "models\\", "--in-place", Path("addon")});
    // RunCliOnSmallDisk returns nothing when it cannot mount the small disk here, and the test is
    // skipped.
    if (!result)
        GTEST_SKIP() << "no mount namespace of its own for a test here";
    EXPECT_EQ(result->status, 0) << result->err;
    // 24 models of 600 faces each give 14400 faces.
    EXPECT_EQ(result->err, "replace: 24 models changed (14400 faces), 0 unchanged, 0 failed\n");
    for (std::size_t index = 1; index < names.size(); ++index)
        EXPECT_EQ(test::ReadBytes(Path(names[index])), edited) << names[index];
    EXPECT_EQ(Names(), names);

    // With no room even for one, each model fails as a full disk and stays as it was.
    for (std::size_t index = 1; index < names.size(); ++index)
        Write(names[index], original);
    const std::optional<test::CliResult> full = test::RunCliOnSmallDisk(
        Path("addon"), kModels * pages * 4096 + 4096, {"replace", "--quiet", "--from", "data\\", "--to", "models\\", "--in-place", Path("addon")});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 1);
    // The first model in path order is the first to report the full disk.
    EXPECT_EQ(full->err.find("Disk full while accessing " + Path(names[1]) + ".\n"), 0u) << full->err;
    for (std::size_t index = 1; index < names.size(); ++index)
        EXPECT_EQ(test::ReadBytes(Path(names[index])), original) << names[index];
    EXPECT_EQ(Names(), names);
}

}  // namespace
