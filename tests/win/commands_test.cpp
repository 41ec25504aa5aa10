// The Open, Change and Save commands of the real main dialog, worked through
// the real file dialogs on files in a temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/resource.h"
#include "command_driver.h"
#include "command_fixtures.h"
#include "gui_driver.h"
#include "import_patch.h"
#include "sp3x_writer.h"
#include "test_support.h"
#include "window_checks.h"

namespace {

void ExpectMessage(const MainDialogDriver& dialog, const std::string& text, HICON icon)
{
    const MainDialogDriver::Message message = dialog.TakeMessage();
    EXPECT_EQ(message.text, text);
    EXPECT_EQ(message.icon, icon);
    EXPECT_TRUE(dialog.Idle()) << "one message only";
}

TEST(Commands, WithoutAModelChangeDoesNothingAndSaveIsRefusedWithoutAFileDialog)
{
    DriveMainDialog([&](MainDialogDriver& dialog) {
        // With no model loaded, Change shows nothing at all.
        dialog.Change("data\\", "models\\");
        EXPECT_TRUE(dialog.Idle()) << "no message";
        EXPECT_TRUE(dialog.List().empty());
        dialog.Click(IDC_BUTTON_SAVE);
        // Save is refused with a message before any file dialog opens; the null icon expects a box
        // without an icon.
        ExpectMessage(dialog, "No MLOD file loaded yet!", nullptr);
    });
}

TEST(Commands, OpenListsThePathsAndSaveWithoutChangeWritesAByteIdenticalCopy)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\hull.paa", "data\\track.pac"}));
        // A name that does not exist yet brings no replace question, so Save returns false.
        EXPECT_FALSE(dialog.Save(dir.Path("copy.p3d"))) << "no replace question for a new file";
        EXPECT_TRUE(dialog.Idle());
        EXPECT_EQ(test::ReadBytes(dir.Path("copy.p3d")), kTank);
        // The copy is the only file added; nothing else is left in the folder.
        EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"copy.p3d", "tank.p3d"}));
    });
}

TEST(Commands, SaveUnderTheOpenedNameAsksToReplaceAndRewritesTheFile)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        dialog.Change("data\\", "models\\");
        EXPECT_TRUE(dialog.Idle());
        // Saving over the opened file asks the replace question, which Save answers with Yes and
        // reports as true.
        EXPECT_TRUE(dialog.Save(tank));
        EXPECT_TRUE(dialog.Idle()) << "no sharing failure";
        // Every face is rewritten, including the repeated hull path that the list shows only once.
        EXPECT_EQ(test::ReadBytes(tank), Model({"models\\hull.paa", "models\\track.pac", "models\\hull.paa"}));
        EXPECT_EQ(FilesIn(dir.Path("")), std::vector<std::string>{"tank.p3d"});
    });
}

TEST(Commands, ChangeStopsAtThePathThatWouldExceed31CharsWithOneMessage)
{
    const std::string longPath = "data\\abcdefghijklmnopqrstu.paa";  // 30 bytes, 32 with models\ in front
    const test::TempDir dir;
    const std::string file = dir.Write("long.p3d", Model({"data\\a.paa", longPath, "data\\c.paa", "data\\a.paa"}));
    DriveMainDialogWithModel(file, [&](MainDialogDriver& dialog) {
        dialog.Change("data\\", "models\\");
        ExpectMessage(dialog, "Texture path would exceed 31 chars", nullptr);
        // Change went face by face and stopped at the second face. The first face now reads
        // models\a.paa and the fourth still reads data\a.paa, so both texts are listed, with the
        // new one last; data\c.paa, which comes after the stop, is untouched.
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\a.paa", longPath, "data\\c.paa", "models\\a.paa"}));
        dialog.Save(file);
        // The saved file keeps the partial change: only the first face differs from the original.
        EXPECT_EQ(test::ReadBytes(file), Model({"models\\a.paa", longPath, "data\\c.paa", "data\\a.paa"}));
    });
}

TEST(Commands, OpenOfAFileHeldOpenForWritingIsRefusedNamingItAndChangesNothing)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    const std::string held = dir.Write("held.p3d", Model({"other.paa"}));
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        dialog.SetBoxText(IDC_EDIT_SOURCE, "data\\");
        dialog.SetBoxText(IDC_EDIT_TARGET, "models\\");
        {
            // The program opens models with write sharing denied, as LoadFile does; that conflicts
            // with this open write handle, which gives the sharing violation.
            const HeldFile writer(held, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
            dialog.Open(held);
            // File errors are shown with the exclamation icon.
            ExpectMessage(dialog, "A sharing violation occurred while accessing " + held + ".", kExclamation);
        }
        // A refused Open keeps the earlier model, its list and both boxes, and that model can
        // still be saved.
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\hull.paa", "data\\track.pac"}));
        EXPECT_EQ(dialog.BoxText(IDC_EDIT_SOURCE), "data\\");
        EXPECT_EQ(dialog.BoxText(IDC_EDIT_TARGET), "models\\");
        dialog.Save(dir.Path("copy.p3d"));
        EXPECT_EQ(test::ReadBytes(dir.Path("copy.p3d")), kTank) << "the model loaded before";
    });
}

TEST(Commands, SaveOverAFileHeldOpenIsRefusedAfterTheReplaceQuestionAndLeavesItUntouched)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    const std::string other = Model({"other.paa"});
    const std::string held = dir.Write("held.p3d", other);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        {
            // Save opens with exclusive sharing, as SaveFile does, so even a reader that shares
            // everything blocks it.
            const HeldFile reader(held, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
            // The replace question comes before the failed write, so Save returns true and the
            // error follows.
            EXPECT_TRUE(dialog.Save(held));
            ExpectMessage(dialog, "A sharing violation occurred while accessing " + held + ".", kExclamation);
        }
        EXPECT_EQ(test::ReadBytes(held), other);
        // The held file keeps its bytes, and no other file is left in the folder.
        EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"held.p3d", "tank.p3d"}));
    });
}

TEST(Commands, SaveOverAReadOnlyFileIsRefusedAsAccessDenied)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    const std::string other = Model({"other.paa"});
    const std::string locked = dir.Write("locked.p3d", other);
    // Read-only is set before the program starts, so the replace question is asked and only the
    // write itself is denied.
    ASSERT_TRUE(::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        EXPECT_TRUE(dialog.Save(locked));
        ExpectMessage(dialog, "Access to " + locked + " was denied.", kExclamation);
    });
    // Checked after the dialog has ended; the attribute is then cleared so that TempDir can delete
    // the file.
    EXPECT_EQ(test::ReadBytes(locked), other);
    ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Commands, OpenOfAnEmptyFileShowsThePreviousPathsAgainAndLeavesNothingToSave)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    const std::string empty = dir.Write("empty.p3d", "");
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        // A selection is made first, to show whether the list is refilled.
        dialog.Select(1);
        dialog.Open(empty);
        // An empty file is taken without any message.
        EXPECT_TRUE(dialog.Idle()) << "no message";
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\hull.paa", "data\\track.pac"}));
        // LB_ERR means nothing is selected, so the list was refilled, with the same entries as
        // before.
        EXPECT_EQ(dialog.Selection(), LB_ERR) << "refilled";
        dialog.Click(IDC_BUTTON_SAVE);
        ExpectMessage(dialog, "No MLOD file loaded yet!", nullptr);
        // The model loaded before is still there to be edited, but not saved.
        dialog.Change("data\\", "models\\");
        EXPECT_TRUE(dialog.Idle());
        // The list follows the changed paths of the earlier model.
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"models\\hull.paa", "models\\track.pac"}));
        dialog.Click(IDC_BUTTON_SAVE);
        ExpectMessage(dialog, "No MLOD file loaded yet!", nullptr);
    });
}

TEST(Commands, CancellingEitherFileDialogChangesNothing)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        dialog.SetBoxText(IDC_EDIT_SOURCE, "data\\");
        // Both buttons are checked the same way: a name is typed, then the file dialog is
        // cancelled.
        for (int button : {IDC_BUTTON_OPEN, IDC_BUTTON_SAVE}) {
            SCOPED_TRACE(button);
            dialog.Click(button);
            const HWND fileDialog = dialog.WaitForFileDialog();
            ASSERT_NE(fileDialog, nullptr);
            // A name typed and then cancelled must not create new.p3d, open it or change the
            // boxes.
            MainDialogDriver::TypeFileName(fileDialog, dir.Path("new.p3d"));
            MainDialogDriver::Cancel(fileDialog);
            EXPECT_TRUE(dialog.Idle()) << "no message";
            EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\hull.paa", "data\\track.pac"}));
            EXPECT_EQ(dialog.BoxText(IDC_EDIT_SOURCE), "data\\");
            EXPECT_EQ(FilesIn(dir.Path("")), std::vector<std::string>{"tank.p3d"});
        }
    });
}

// The disk fills up half-way through every write of the program.
ImportPatch* g_writePatch = nullptr;

// Writes half of count through the real WriteFile, then reports ERROR_DISK_FULL, so part of the
// data has already gone out when the error comes. g_writePatch has to point at the live patch
// while the program writes.
BOOL WINAPI WriteHalfThenDiskFull(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    using WriteFileFunction = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    g_writePatch->Original<WriteFileFunction>()(file, buffer, count / 2, written, overlapped);
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST(Commands, SaveThatFailsHalfWayLeavesTheOldFileAsItWasAndNoTemporaryFile)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        dialog.Change("data\\", "models\\");
        {
            // The patch is installed only for this block and is undone when the block ends, after
            // the message has been taken.
            ImportPatch diskFull("kernel32.dll", "WriteFile", reinterpret_cast<void*>(&WriteHalfThenDiskFull));
            g_writePatch = &diskFull;
            EXPECT_TRUE(dialog.Save(tank));
            // A full disk is shown with the stop icon, unlike the exclamation icon of sharing
            // errors.
            ExpectMessage(dialog, "Disk full while accessing " + tank + ".", kStop);
            g_writePatch = nullptr;
        }
        // The old file keeps its bytes and no leftover file is present, although half of the new
        // data had been written.
        EXPECT_EQ(test::ReadBytes(tank), kTank);
        EXPECT_EQ(FilesIn(dir.Path("")), std::vector<std::string>{"tank.p3d"});
        // The edited model is still there to be saved once there is room.
        dialog.Save(tank);
        // With the patch gone, the same edited model saves normally.
        EXPECT_EQ(test::ReadBytes(tank), Model({"models\\hull.paa", "models\\track.pac", "models\\hull.paa"}));
    });
}

TEST(Commands, DamagedModelIsReportedNamingItAndTheDialogWorksOn)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    const std::string damaged = dir.Write("damaged.p3d", DamagedModel());
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        dialog.Open(damaged);
        const MainDialogDriver::Message message = dialog.TakeMessage();
        // Only the start of the message is fixed: the path followed by a space.
        EXPECT_TRUE(message.text.starts_with(damaged + " ")) << message.text;
        EXPECT_EQ(message.icon, kStop);
        EXPECT_TRUE(dialog.Idle());
        // A damaged model leaves the list as it was, unlike an empty file, which refills it.
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\hull.paa", "data\\track.pac"})) << "not refilled";
        // After the error, opening a good model works again.
        dialog.Open(tank);
        EXPECT_TRUE(dialog.Idle());
        EXPECT_EQ(dialog.List(), (std::vector<std::string>{"data\\hull.paa", "data\\track.pac"}));
    });
}

TEST(Commands, RealModelsAreListedAndSavedByteIdenticalAndTheLaterFormatIsRefused)
{
    const std::filesystem::path models = test::RealFilesDir("real-models");
    // Skipped when the shared folder is absent.
    if (models.empty())
        GTEST_SKIP() << "no real models here";
    const test::TempDir dir;
    // The program works on copies in the temporary folder, so the shared files are never written.
    const auto copy = [&](const char* name) {
        return dir.Write(name, test::ReadBytes((models / name).string()));
    };
    DriveMainDialog([&](MainDialogDriver& dialog) {
        dialog.Open(copy("tomahawk.p3d"));
        EXPECT_TRUE(dialog.Idle());
        EXPECT_EQ(dialog.List().size(), 2u);
        dialog.Save(dir.Path("saved.p3d"));
        // Saving without a change gives the real file back byte for byte.
        EXPECT_EQ(test::ReadBytes(dir.Path("saved.p3d")), test::ReadBytes(dir.Path("tomahawk.p3d")));

        // Its fields fill all 32 bytes: the list shows them bounded there.
        dialog.Open(copy("kat_iv.p3d"));
        EXPECT_EQ(dialog.List(), std::vector<std::string>{"\\x\\kat\\addons\\pharma\\models\\iv\\k"});

        const std::string later = copy("p3dm_crate.p3d");
        dialog.Open(later);
        const MainDialogDriver::Message message = dialog.TakeMessage();
        // The later format is refused with a stop message that names the file.
        EXPECT_TRUE(message.text.starts_with(later + " is in the later MLOD format")) << message.text;
        EXPECT_EQ(message.icon, kStop);
        EXPECT_TRUE(dialog.Idle());

        // A model with no texture texts opens without a message and lists nothing.
        dialog.Open(copy("empty_shape.p3d"));
        EXPECT_TRUE(dialog.Idle());
        EXPECT_TRUE(dialog.List().empty());
    });
}

// The cursors the program sets: the last one, the one that was shown when
// the hourglass last came on, and how many were set.
struct CursorRecord {
    // The hourglass handle that calls are compared with.
    HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    std::atomic<HCURSOR> last = nullptr;
    std::atomic<HCURSOR> beforeWait = nullptr;
    std::atomic<int> count = 0;
};
CursorRecord g_cursors;
ImportPatch* g_cursorPatch = nullptr;

// Passes the call on, then records it. beforeWait is taken only when the hourglass comes on while
// it is not already the last cursor, so repeated hourglass calls keep the cursor from before the
// first one.
HCURSOR WINAPI RecordSetCursor(HCURSOR cursor)
{
    const HCURSOR previous = g_cursorPatch->Original<HCURSOR(WINAPI*)(HCURSOR)>()(cursor);
    if (cursor == g_cursors.wait && g_cursors.last != g_cursors.wait)
        g_cursors.beforeWait = previous;
    g_cursors.last = cursor;
    ++g_cursors.count;
    return previous;
}

// Change shows its message under the hourglass and then brings back the
// cursor from before, as an error that ends Open early does too. Save sets
// no cursor.
TEST(Commands, WaitCursorIsOnDuringChangesMessageAndOffAgainWhenAnErrorEndsOpen)
{
    // Patched before the dialog starts, so every SetCursor call of the run goes through
    // RecordSetCursor.
    ImportPatch setCursor("user32.dll", "SetCursor", reinterpret_cast<void*>(&RecordSetCursor));
    g_cursorPatch = &setCursor;
    const test::TempDir dir;
    const std::string file = dir.Write("long.p3d", Model({"data\\abcdefghijklmnopqrstu.paa"}));
    const std::string damaged = dir.Write("damaged.p3d", DamagedModel());
    DriveMainDialogWithModel(file, [&](MainDialogDriver& dialog) {
        dialog.Change("data\\", "models\\");
        // While the message box is open, the hourglass is still the last cursor set.
        ASSERT_NE(gui::WaitForThreadDialog(dialog.m_uiThread, dialog.m_hMain), nullptr);
        EXPECT_EQ(g_cursors.last, g_cursors.wait);
        dialog.TakeMessage();
        EXPECT_TRUE(dialog.Idle());
        // Once the box is closed, the cursor from before the hourglass is back.
        EXPECT_EQ(g_cursors.last, g_cursors.beforeWait);

        dialog.Open(damaged);
        ASSERT_NE(gui::WaitForThreadDialog(dialog.m_uiThread, dialog.m_hMain), nullptr);
        // An Open that fails restores the cursor before its error box appears.
        EXPECT_EQ(g_cursors.last, g_cursors.beforeWait);
        dialog.TakeMessage();

        const int set = g_cursors.count;
        dialog.Save(dir.Path("saved.p3d"));
        EXPECT_TRUE(dialog.Idle());
        // The count taken before Save must be unchanged after it.
        EXPECT_EQ(g_cursors.count, set);
    });
    // Cleared here; the patch itself is undone when setCursor goes out of scope.
    g_cursorPatch = nullptr;
}

RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

std::string ComboEntry(HWND combo, int index)
{
    // The same length-plus-zero buffer as AnsiText, reading one entry of the combo box's list.
    std::string text(static_cast<std::size_t>(::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Both file dialogs: the model filter, centred over the main dialog, which
// is disabled while they are open and has its focus back afterwards.
TEST(Commands, FileDialogsOfferTheModelFilterCentredOverTheDisabledMainDialog)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        for (int button : {IDC_BUTTON_OPEN, IDC_BUTTON_SAVE}) {
            SCOPED_TRACE(button);
            // The focus is put on the target box, and Command is used instead of a click so that
            // it stays there; it must come back to that box afterwards.
            const HWND focus = ::GetDlgItem(dialog.m_hMain, IDC_EDIT_TARGET);
            ::SendMessageW(dialog.m_hMain, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
            dialog.Command(button);
            const HWND fileDialog = dialog.WaitForFileDialog();
            ASSERT_NE(fileDialog, nullptr);
            EXPECT_FALSE(::IsWindowEnabled(dialog.m_hMain));
            const RECT outer = WindowRect(dialog.m_hMain);
            const RECT inner = WindowRect(fileDialog);
            // The centres must match within one pixel, which allows for rounding when a size is
            // odd.
            EXPECT_NEAR((inner.left + inner.right) / 2, (outer.left + outer.right) / 2, 1);
            EXPECT_NEAR((inner.top + inner.bottom) / 2, (outer.top + outer.bottom) / 2, 1);
            const HWND filter = ::GetDlgItem(fileDialog, 0x470);
            EXPECT_EQ(::SendMessageA(filter, CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(ComboEntry(filter, 0), "OFP MLOD Files(*.p3d)");
            EXPECT_EQ(ComboEntry(filter, 1), "All Files (*.*)");
            EXPECT_EQ(::SendMessageA(filter, CB_GETCURSEL, 0, 0), 0);
            const HWND readOnly = ::GetDlgItem(fileDialog, 0x410);
            // The control must be present and visible for Open only.
            EXPECT_EQ(readOnly && ::IsWindowVisible(readOnly), button == IDC_BUTTON_OPEN) << "read-only check box";
            MainDialogDriver::Cancel(fileDialog);
            EXPECT_TRUE(dialog.Idle());
            EXPECT_EQ(gui::FocusOf(dialog.m_uiThread), focus);
        }
    });
}

// What the program hands the system for a file dialog, recorded in place of
// the dialog, which is then cancelled.
struct FileDialogRecord {
    DWORD size = 0;
    DWORD flags = 0;
    std::wstring defaultExtension;
    std::wstring filter;  // with its zero separators and the zero that ends it
    DWORD pathSize = 0;
};
FileDialogRecord g_fileDialog;

BOOL WINAPI RecordFileDialog(LPOPENFILENAMEW ofn)
{
    const wchar_t* end = ofn->lpstrFilter;
    // Walks the list of zero-ended strings: each step skips one string and its zero. For
    // L"A\0*.a\0\0", end moves to 2, then to 6, where it stops, and the copy up to end + 1 is 7
    // characters including the final zero.
    while (*end)
        end += std::wcslen(end) + 1;
    g_fileDialog = {ofn->lStructSize, ofn->Flags, ofn->lpstrDefExt, std::wstring(ofn->lpstrFilter, end + 1), ofn->nMaxFile};
    // Returning FALSE is what the program sees when the user cancels, so no dialog is shown.
    return FALSE;
}

// The older form of the description, without the fields added for Windows
// 2000, keeps the places bar away.
TEST(Commands, FileDialogsAreDescribedInTheOlderFormWithTheirFlagsAndTheModelExtension)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
        const ImportPatch open("comdlg32.dll", "GetOpenFileNameW", reinterpret_cast<void*>(&RecordFileDialog));
        const ImportPatch save("comdlg32.dll", "GetSaveFileNameW", reinterpret_cast<void*>(&RecordFileDialog));
        const struct {
            int button;
            DWORD flags;
        } cases[] = {{IDC_BUTTON_OPEN, 0x1000}, {IDC_BUTTON_SAVE, 6}};
        // The array's own zero ends the filter.
        constexpr wchar_t kFilter[] = L"OFP MLOD Files(*.p3d)\0*.p3d\0All Files (*.*)\0*.*\0";
        for (const auto& [button, flags] : cases) {
            SCOPED_TRACE(button);
            g_fileDialog = {};
            dialog.Click(button);
            EXPECT_TRUE(dialog.Idle()) << "cancelled without a message";
            // The size reaches only up to pvReserved, without the fields that come after it.
            EXPECT_EQ(g_fileDialog.size, offsetof(OPENFILENAMEW, pvReserved));
            // Explorer style and the hook are expected on top of each case's own flags.
            EXPECT_EQ(g_fileDialog.flags, flags | OFN_EXPLORER | OFN_ENABLEHOOK);
            EXPECT_EQ(g_fileDialog.defaultExtension, L".p3d");
            // std::size counts the array's own terminating zero, which matches the final zero kept
            // in the recorded filter.
            EXPECT_EQ(g_fileDialog.filter, std::wstring(kFilter, std::size(kFilter)));
            EXPECT_EQ(g_fileDialog.pathSize, 260u);
        }
    });
}

TEST(Commands, OpenTakesOnlyExistingFilesAndSaveCompletesANameWithoutExtension)
{
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    DriveMainDialog([&](MainDialogDriver& dialog) {
        dialog.Click(IDC_BUTTON_OPEN);
        const HWND fileDialog = dialog.WaitForFileDialog();
        ASSERT_NE(fileDialog, nullptr);
        MainDialogDriver::ChooseFile(fileDialog, dir.Path("missing.p3d"));
        // The missing file brings a message box owned by the Open dialog, and that dialog stays
        // open for another choice.
        dialog.TakeMessage(fileDialog);
        EXPECT_TRUE(::IsWindowVisible(fileDialog)) << "the Open dialog stays open";
        MainDialogDriver::ChooseFile(fileDialog, tank);
        EXPECT_TRUE(gui::WaitForClosed(fileDialog));
        EXPECT_TRUE(dialog.Idle());
        // A name without an extension gets the default extension, so copy is saved as copy.p3d.
        dialog.Save(dir.Path("copy"));
        EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"copy.p3d", "tank.p3d"}));
    });
}

}  // namespace
