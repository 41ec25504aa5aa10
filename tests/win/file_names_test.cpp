// Models whose names hold letters outside the ANSI code page: the main dialog
// opens and saves them as the file dialogs give them, and its messages name
// them as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "command_driver.h"
#include "command_fixtures.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Each code page the tests run under lacks the letters of one name at least:
// 1252 the Cyrillic and the Japanese, 1251 the Japanese and the French, 932
// the French.
const std::wstring kNames[] = {L"танк.p3d", L"戦車.p3d", L"crème brûlée.p3d"};

fs::path WriteFile(const test::TempDir& dir, const std::wstring& name, const std::string& bytes)
{
    const fs::path path = fs::path(dir.Path("")) / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Each model is opened, changed and saved under the next name.
TEST(FileNames, ModelNamedOutsideTheCodePageOpensAndSavesUnderAnotherSuchName)
{
    for (std::size_t index = 0; index < std::size(kNames); ++index) {
        const std::wstring& openName = kNames[index];
        const std::wstring& saveName = kNames[(index + 1) % std::size(kNames)];
        SCOPED_TRACE(Utf8(openName) + " saved as " + Utf8(saveName));
        const test::TempDir dir;
        const fs::path opened = WriteFile(dir, openName, kTank);
        const fs::path saved = fs::path(dir.Path("")) / saveName;
        // A message that should not be there is shown in the failure, and taken.
        DriveMainDialog([&](MainDialogDriver& dialog) {
            dialog.Open(opened);
            ASSERT_TRUE(dialog.Idle()) << dialog.TakeMessage().text;
            EXPECT_EQ(dialog.List(), kTankList);
            dialog.Change("data\\", "models\\");
            EXPECT_FALSE(dialog.Save(saved)) << "no replace question for a new file";
            EXPECT_TRUE(dialog.Idle()) << dialog.TakeMessage().text;
        });
        EXPECT_EQ(test::ReadBytes(saved), Model({"models\\hull.paa", "models\\track.pac", "models\\hull.paa"}));
        EXPECT_EQ(test::ReadBytes(opened), kTank);
        std::vector<std::string> names = {Utf8(openName), Utf8(saveName)};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FilesIn(dir.Path("")), names);
    }
}

struct FailureCase {
    const char* name;
    std::string bytes;
    DWORD heldAccess;  // another program holds the file open so, 0 when none does
    bool save;         // Save over the file, not Open it
    // The start of the message for the file at path, given in UTF-8.
    std::string (*message)(const std::string& path);
    HICON icon;
};

const FailureCase kFailures[] = {
    {"OpenOfADamagedModel", DamagedModel(), 0, false,
     [](const std::string& path) { return path + " is damaged or not an MLOD model: "; }, kStop},
    {"OpenOfAFileHeldOpenForWriting", Model({"other.paa"}), GENERIC_WRITE, false,
     [](const std::string& path) { return "A sharing violation occurred while accessing " + path + "."; }, kExclamation},
    {"SaveOverAFileHeldOpen", Model({"other.paa"}), GENERIC_READ, true,
     [](const std::string& path) { return "A sharing violation occurred while accessing " + path + "."; }, kExclamation},
};

TEST(FileNames, FailureNamesTheFileAsItIsNamedAndChangesNothing)
{
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const fs::path tank = WriteFile(dir, L"tank.p3d", kTank);
        DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
            for (const std::wstring& name : kNames) {
                SCOPED_TRACE(Utf8(name));
                const fs::path path = WriteFile(dir, name, c.bytes);
                std::optional<HeldFile> held;
                if (c.heldAccess)
                    held.emplace(path, c.heldAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
                if (c.save)
                    EXPECT_TRUE(dialog.Save(path)) << "the replace question";
                else
                    dialog.Open(path);
                const MainDialogDriver::Message message = dialog.TakeMessage();
                EXPECT_TRUE(message.text.starts_with(c.message(Utf8(path)))) << message.text;
                EXPECT_EQ(message.icon, c.icon);
                EXPECT_TRUE(dialog.Idle()) << "one message only";
                EXPECT_EQ(dialog.List(), kTankList);
                held.reset();
                EXPECT_EQ(test::ReadBytes(path), c.bytes);
            }
        });
    }
}

}  // namespace
