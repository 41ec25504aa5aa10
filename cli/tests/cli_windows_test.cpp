// End-to-end tests of veltrane-cli.exe that only Windows has: names in
// wide characters under any ANSI code page, long paths, wildcards, several
// names of one file, arguments in the ANSI code page, console output, and
// files that Windows locks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <iterator>

#include <windows.h>

#include "cli_fixture.h"
#include "cli_runner_win32.h"

namespace {

namespace fs = std::filesystem;
using test::Model;

// The form of a path that the wide file functions take at any length.
std::wstring Long(const fs::path& path)
{
    return L"\\\\?\\" + path.native();
}

class WindowsCliTest : public test::CliTest {
protected:
    fs::path Wide(const std::wstring& name) const { return fs::path(Path("")) / name; }
    fs::path WriteWide(const std::wstring& name, const std::string& bytes) const
    {
        const fs::path path = Wide(name);
        CreateFolders(path.parent_path());
        const HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        return path;
    }
    static std::string ReadWide(const fs::path& path)
    {
        std::string bytes;
        const HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char buffer[65536];
        for (DWORD got = 0; ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0;)
            bytes.append(buffer, got);
        ::CloseHandle(file);
        return bytes;
    }
    // The names in a folder, at any length of its path.
    static std::vector<std::wstring> NamesIn(const fs::path& folder)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        const HANDLE find = ::FindFirstFileW(Long(folder / L"*").c_str(), &data);
        for (bool more = find != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(find, &data)) {
            if (std::wstring_view(data.cFileName) != L"." && std::wstring_view(data.cFileName) != L"..")
                names.push_back(data.cFileName);
        }
        ::FindClose(find);
        return names;
    }
    void TearDown() override { RemoveTree(Path("")); }

private:
    static void CreateFolders(const fs::path& folder)
    {
        if (folder.parent_path() == folder || ::GetFileAttributesW(Long(folder).c_str()) != INVALID_FILE_ATTRIBUTES)
            return;
        CreateFolders(folder.parent_path());
        ::CreateDirectoryW(Long(folder).c_str(), nullptr);
    }
    // Removes what the temporary folder's own removal cannot reach at any length.
    static void RemoveTree(const fs::path& folder)
    {
        for (const std::wstring& name : NamesIn(folder)) {
            const fs::path path = folder / name;
            ::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!::DeleteFileW(Long(path).c_str())) {
                RemoveTree(path);
                ::RemoveDirectoryW(Long(path).c_str());
            }
        }
    }
};

// A model in each folder; the names hold characters of neither Western nor
// Cyrillic code pages, so at least one folder is beyond each ANSI code page.
TEST_F(WindowsCliTest, NamesInAnyScriptWorkUnderAnyAnsiCodePage)
{
    const std::vector<std::wstring> names = {L"addon\\café\\crème.p3d", L"addon\\модели\\танк.p3d", L"addon\\日本語\\戦車.p3d"};
    std::string listed;
    for (const std::wstring& name : names) {
        const fs::path model = WriteWide(name, Model({{"data\\a.paa"}}));
        listed += "== " + test::Argument(model) + "\ndata\\a.paa\n";
    }
    const test::CliResult found = test::RunCli({"list", test::Argument(Wide(L"addon"))});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, listed);

    for (const std::wstring& name : names) {
        const fs::path model = Wide(name);
        const test::CliResult folder =
            test::RunCli({"replace", "--from", "data\\", "--to", "x\\", "--in-place", test::Argument(model.parent_path())});
        EXPECT_EQ(folder.status, 0) << folder.err;
        const test::CliResult file = test::RunCli({"replace", "--from", "x\\", "--to", "y\\", "--in-place", test::Argument(model)});
        EXPECT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(ReadWide(model), Model({{"y\\a.paa"}})) << test::Argument(model);
        EXPECT_EQ(NamesIn(model.parent_path()), std::vector<std::wstring>{model.filename().native()});
    }
}

TEST_F(WindowsCliTest, PathsOfMoreThan260CharactersWork)
{
    std::wstring name = L"addon";
    while (name.size() < 300)
        name += L"\\" + std::wstring(40, L'f');
    const fs::path model = WriteWide(name + L"\\model.p3d", Model({{"data\\a.paa"}}));
    ASSERT_GT(model.native().size(), 300u);

    const test::CliResult listed = test::RunCli({"list", test::Argument(Wide(L"addon"))});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "data\\a.paa\n");
    const test::CliResult replaced = test::RunCli({"replace", "--from", "data\\", "--to", "x\\", "--in-place", test::Argument(model)});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadWide(model), Model({{"x\\a.paa"}}));
    EXPECT_EQ(NamesIn(model.parent_path()), std::vector<std::wstring>{L"model.p3d"});
}

// The long names are matched, never the short ones that Windows makes for
// the others (A~1.P3D for a.p3d_old), and letter case is ignored in every script.
TEST_F(WindowsCliTest, WildcardsInTheLastPartAreExpandedAsWindowsProgramsDo)
{
    const std::string one = Model({{"one.paa"}});
    for (const wchar_t* name : {L"m1.p3d", L"m2.p3d", L"mx.p3d", L"n\U0001F600.p3d", L"\u03A9mega.p3d", L"readme.txt", L"sub\\s.p3d",
                                L"a.p3d_old", L"b.p3dx", L"longname_model.p3d1"})
        WriteWide(std::wstring(L"addon\\") + name, one);
    const auto blocks = [&](const std::vector<std::wstring>& names) {
        std::string text;
        for (const std::wstring& name : names)
            text += "== " + test::Argument(Wide(L"addon\\" + name)) + "\none.paa\n";
        return text;
    };
    const struct {
        std::string pattern;  // UTF-8
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"*.p3d", 0, blocks({L"m1.p3d", L"m2.p3d", L"mx.p3d", L"n\U0001F600.p3d", L"\u03A9mega.p3d"}), ""},
        {"m?.p3d", 0, blocks({L"m1.p3d", L"m2.p3d", L"mx.p3d"}), ""},
        {"n?.p3d", 0, "one.paa\n", ""},  // one character, whatever code units it takes
        {"M1*", 0, "one.paa\n", ""},
        {"\xCF\x89*", 0, "one.paa\n", ""},  // a small omega
        {"s*", 0, "one.paa\n", ""},
        {"su*.*", 0, "one.paa\n", ""},  // .* also takes a name without a dot
        {"*.none", 1, "", Path("addon/*.none") + ": no file matches this name\n"},
    };
    for (const auto& c : cases) {
        const test::CliResult result = test::RunCli({"list", test::Argument(Wide(L"addon")) + "\\" + c.pattern});
        EXPECT_EQ(result.status, c.status) << c.pattern;
        EXPECT_EQ(result.out, c.out) << c.pattern;
        EXPECT_EQ(result.err, c.err) << c.pattern;
    }
}

TEST_F(WindowsCliTest, OneFileUnderSeveralNamesIsEditedOnce)
{
    const std::string model = Write("dup/t.p3d", Model({{"data\\a.paa"}}));
    std::vector<std::string> names = {model, Path("DUP/T.P3D"), Path("dup") + "\\.\\t.p3d", Path("dup\\..\\dup\\t.p3d")};
    wchar_t shortName[MAX_PATH];
    if (::GetShortPathNameW(fs::path(model).c_str(), shortName, MAX_PATH) > 0)
        names.push_back(test::Argument(fs::path(shortName)));
    std::vector<std::string> arguments = {"replace", "--from", "data\\", "--to", "data\\x\\", "--in-place"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const test::CliResult result = test::RunCli(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(model), Model({{"data\\x\\a.paa"}}));
    EXPECT_EQ(result.err, "replace: 1 model changed (1 face), 0 unchanged, 0 failed\n");
}

// Without --code-page, --from and --to are taken to the ANSI code page, with
// no best fit: a character it cannot hold is refused, not replaced by a
// look-alike that would match other texts.
TEST_F(WindowsCliTest, ArgumentsGoToTheAnsiCodePageOrAreRefused)
{
    const bool western = ::GetACP() == 1252;
    ASSERT_TRUE(western || ::GetACP() == 1251) << "code page " << ::GetACP();
    const std::string original = Model({{"data\\caf\xE9.paa", "\xE4\\e.paa"}});
    const struct {
        const char* source;  // UTF-8
        bool held;           // whether the ANSI code page holds it
        std::string edited;
        std::string refusal;
    } cases[] = {
        {"\xC3\xA9", western, Model({{"data\\cafX.paa", "\xE4\\e.paa"}}),
         "veltrane-cli: --from: the character \"\xC3\xA9\" (U+00E9) is not in code page 1251\n"},
        {"\xD0\xB4", !western, Model({{"data\\caf\xE9.paa", "X\\e.paa"}}),
         "veltrane-cli: --from: the character \"\xD0\xB4\" (U+0434) is not in code page 1252\n"},
    };
    for (const auto& c : cases) {
        const std::string model = Write("model.p3d", original);
        const test::CliResult result = test::RunCli({"replace", "--quiet", "--from", c.source, "--to", "X", "--in-place", model});
        EXPECT_EQ(result.status, c.held ? 0 : 2) << c.source;
        EXPECT_EQ(test::ReadBytes(model), c.held ? c.edited : original) << c.source;
        EXPECT_EQ(result.err, c.held ? "" : c.refusal) << c.source;
    }
}

// On a console the names show in wide characters and the model's texts are
// converted from the ANSI code page, whatever the console's own code page.
TEST_F(WindowsCliTest, ConsoleShowsNamesAndTextsAsTheyAre)
{
    const fs::path tank = WriteWide(L"модели\\танк.p3d", Model({{"data\\caf\xE9.paa"}}));
    const fs::path other = WriteWide(L"модели\\戦車.p3d", Model({{"a.paa"}}));
    const std::string texture = ::GetACP() == 1252 ? "data\\caf\xC3\xA9.paa" : "data\\caf\xD0\xB9.paa";
    EXPECT_EQ(test::ConsoleOutput({"list", test::Argument(tank.parent_path())}),
              "== " + test::Argument(tank) + "\n" + texture + "\n== " + test::Argument(other) + "\na.paa\n");
}

// A program that holds the model open, or its read-only attribute, keeps it
// as it is; the other attributes pass to the edited model.
TEST_F(WindowsCliTest, LockedAndReadOnlyModelsAreRefusedAndAttributesKept)
{
    const std::string original = Model({{"data\\a.paa"}});
    const std::string held = Write("held.p3d", original);
    const std::string readOnly = Write("read-only.p3d", original);
    const std::string hidden = Write("hidden.p3d", original);
    ::SetFileAttributesW(fs::path(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(fs::path(hidden).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
        const HANDLE holder = ::CreateFileW(fs::path(held).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const test::CliResult result =
            test::RunCli({"replace", "--quiet", "--from", "data\\", "--to", "x\\", "--in-place", held, readOnly, hidden});
        ::CloseHandle(holder);
        EXPECT_EQ(result.status, 1);
        // Held for writing, the model cannot be read, and fails in its place; held for reading, it fails
        // only when its save is made durable with its group's, after the read-only one.
        const std::string heldFailure = "A sharing violation occurred while accessing " + held + ".\n";
        const std::string readOnlyFailure = readOnly + ": is read-only for you\n";
        EXPECT_EQ(result.err, access == GENERIC_WRITE ? heldFailure + readOnlyFailure : readOnlyFailure + heldFailure);
        EXPECT_EQ(test::ReadBytes(held), original);
        EXPECT_EQ(test::ReadBytes(readOnly), original);
    }
    EXPECT_EQ(test::ReadBytes(hidden), Model({{"x\\a.paa"}}));
    EXPECT_EQ(::GetFileAttributesW(fs::path(hidden).c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(Names(), (std::vector<std::string>{"held.p3d", "hidden.p3d", "read-only.p3d"}));
    ::SetFileAttributesW(fs::path(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A device may never end and a pipe waits for its writer: neither is read,
// nor written over as --output. A reserved device name is a device with any
// extension and in any folder, as Windows takes it.
TEST_F(WindowsCliTest, DevicesAndPipesAreRefusedWithoutBeingRead)
{
    // Each connection to the pipe takes an instance of its own.
    const std::wstring pipe = L"\\\\.\\pipe\\veltrane-test-" + std::to_wstring(::GetCurrentProcessId());
    std::vector<HANDLE> instances;
    for (int instance = 0; instance < 8; ++instance) {
        instances.push_back(
            ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
        ASSERT_NE(instances.back(), INVALID_HANDLE_VALUE);
    }
    const std::string device = "is a device, not a file";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"NUL", device},
        {"CON", device},
        {"con.p3d", device},
        {"LPT1", device},
        {"Aux .Model.P3D", device},
        {Path("com1.p3d"), device},
        {test::Argument(pipe), "is a pipe, not a file"},
    };
    for (const auto& c : cases)
        ExpectRefusedAsModelAndOutput(c.path, c.reason);
    for (const HANDLE instance : instances)
        ::CloseHandle(instance);
    EXPECT_EQ(Names(), std::vector<std::string>{"model.p3d"});
}

// Wine makes no symbolic links, though it says it made one: there the test
// is skipped, and the native suite checks the same.
TEST_F(WindowsCliTest, LinkToItselfIsRefusedWithoutBeingRead)
{
    const fs::path link = Path("self.p3d");
    ::CreateSymbolicLinkW(link.c_str(), link.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    if (NamesIn(Path("")).empty())
        GTEST_SKIP() << "no symbolic link could be made here";
    ExpectRefusedAsModelAndOutput(test::Argument(link), "is a link that points to itself");
}

// Run by under_file_size_limit.sh, where no file may grow as large as the
// models it put in place: each save fails as on a full disk, with the
// message and the outcome of a full disk on Linux.
TEST_F(WindowsCliTest, SavesUnderFileSizeLimitFailAsOnAFullDiskAndChangeNothing)
{
    const char* folder = std::getenv("VELTRANE_TEST_LARGE_MODELS");
    if (!folder)
        GTEST_SKIP() << "runs under under_file_size_limit.sh";
    const fs::path models = test::WindowsPath(folder);
    const std::vector<std::wstring> names = NamesIn(models);
    ASSERT_FALSE(names.empty());
    std::vector<std::string> originals;
    std::string failures;
    for (const std::wstring& name : names) {
        originals.push_back(ReadWide(models / name));
        failures += "Disk full while accessing " + test::Argument(models / name) + ".\n";
    }

    test::CliProcess process({"replace", "--from", "data\\", "--to", "x\\", "--in-place", test::Argument(models)});
    const test::CliResult result = process.Wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, failures + "replace: 0 models changed (0 faces), 0 unchanged, " + std::to_string(names.size()) + " failed\n");
    for (std::size_t index = 0; index < names.size(); ++index)
        EXPECT_EQ(ReadWide(models / names[index]), originals[index]);
    EXPECT_EQ(NamesIn(models), names);
}

}  // namespace
