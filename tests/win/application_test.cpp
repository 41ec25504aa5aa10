/*
 * Tests of the application object: start-up through AfxWinMain, InitInstance, how errors thrown
 * inside a dialog's command handler are reported, message-box captions taken from the executable's
 * name, and the counted wait cursor. The in-process tests hand the program's code to
 * gui::RunWithDriver together with a second function. That function finds the dialog by thread and
 * title, presses its buttons and waits for it to close. The caption test instead starts a renamed
 * copy of the program as a separate process and works it from outside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "app/main_app.h"
#include "app/resource.h"
#include "framework/platform/file_exception.h"
#include "framework/window/dialog.h"
#include "gui_driver.h"
#include "model/model_format_exception.h"
#include "test_support.h"

namespace {

// Captured during static initialisation; the dialogs searched for below are expected on this
// thread.
const DWORD kUiThread = ::GetCurrentThreadId();

std::string ModulePath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The full path of the test executable, from which the expected help file name is derived.
    return path;
}

void CloseMainDialogWhenShown()
{
    const HWND main = gui::WaitForThreadDialog(kUiThread, nullptr, L"Veltrane");
    // ASSERT only returns from this function, so when the dialog is not found nothing is pressed
    // and the test fails.
    ASSERT_NE(main, nullptr);
    gui::Press(main, IDCANCEL);
    EXPECT_TRUE(gui::WaitForClosed(main));
}

TEST(Application, StartUpSetsTheErrorModeNamesTheApplicationAndRunsTheMainDialogOnce)
{
    ::SetErrorMode(0);
    int exitCode = -1;
    gui::RunWithDriver([&] { exitCode = AfxWinMain(::GetModuleHandleW(nullptr)); }, CloseMainDialogWhenShown);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(::GetErrorMode() & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX),
              static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    EXPECT_EQ(theApp.m_pszAppName, "veltrane_win_tests");
    const std::string path = ModulePath();
    // Drops the four-character extension, so veltrane_win_tests.exe becomes veltrane_win_tests.HLP
    // in the same folder.
    EXPECT_EQ(theApp.m_pszHelpFilePath, (path.substr(0, path.size() - 4) + ".HLP").c_str());
    // The main dialog has ended, so no main window pointer is left behind.
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

TEST(Application, InitInstanceReturnsFalseOnceTheMainDialogHasEnded)
{
    BOOL result = TRUE;
    gui::RunWithDriver([&] { result = theApp.InitInstance(); }, CloseMainDialogWhenShown);
    EXPECT_FALSE(result);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

// The program under another file name: message-box captions follow the name
// up to its last dot. F1 shows such a box, as help fails in the test prefix.
TEST(Application, MessageBoxCaptionIsTheExecutablesNameUpToItsLastDot)
{
    const test::TempDir dir;
    const std::string copy = dir.Path("Veltrane.copy.v2.exe");
    std::filesystem::copy_file(VELTRANE_EXE, copy);
    // The quotes keep a path that contains spaces as a single argument.
    std::wstring commandLine = L"\"" + gui::WindowsPath(copy) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process));
    const HWND main = gui::WaitForProcessDialog(process.dwProcessId, nullptr, L"Veltrane");
    EXPECT_NE(main, nullptr);
    // F1 goes to the active window, so the dialog is activated first. If that fails, the test only
    // waits for the process and ends it when the wait runs out.
    if (main && gui::Activate(main)) {
        gui::PressKey(VK_F1);
        const HWND box = gui::WaitForProcessDialog(process.dwProcessId, main);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(gui::Text(box), L"Veltrane.copy.v2");
        EXPECT_EQ(gui::MessageBoxText(box), L"Failed to launch help.");
        gui::Press(box, IDOK);
        EXPECT_TRUE(gui::WaitForClosed(box));
        gui::Press(main, IDCANCEL);
    }
    // A process still running after the timeout is reported and terminated, so the test run is not
    // left waiting on it.
    if (::WaitForSingleObject(process.hProcess, gui::kTimeoutMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the program did not end";
        ::TerminateProcess(process.hProcess, 1);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

constexpr UINT kFailCommand = 40001;

// A dialog whose one command raises what the case gives.
class CFailingDialog : public CDialog {
public:
    // IDD_ABOUT only supplies a dialog template; the test finds the dialog by that template's
    // title.
    explicit CFailingDialog(std::function<void()> fail) : CDialog(IDD_ABOUT), m_fail(std::move(fail)) {}

protected:
    const AFX_MSGMAP* GetMessageMap() const override
    {
        // Routes kFailCommand to OnFail ahead of CDialog's own map. The static entries and map are
        // built once and shared by every instance.
        static constexpr AFX_MSGMAP_ENTRY entries[] = {CommandEntry<&CFailingDialog::OnFail>(kFailCommand)};
        static const AFX_MSGMAP map{CDialog::GetMessageMap(), entries};
        return &map;
    }
    void OnFail() { m_fail(); }

private:
    std::function<void()> m_fail;
};

// text is the exact message expected, or null when only the named path is checked; systemModal
// expects the box to be topmost.
struct FailureCase {
    const char* name;
    void (*fail)();
    const wchar_t* text;
    LPCSTR icon;
    bool systemModal;
};

const FailureCase kFailures[] = {
    {"FileError", [] { AfxThrowFileException(CFileException::sharingViolation, 32, "C:\\models\\tank.p3d"); },
     L"A sharing violation occurred while accessing C:\\models\\tank.p3d.", IDI_HAND, false},
    {"UnnamedFileError", [] { AfxThrowFileException(CFileException::badSeek); }, L"Seek failed on an unnamed file",
     IDI_HAND, false},
    {"DamagedModel", [] { throw DamagedModelException("C:\\models\\tank.p3d", "face 2 of LOD 0 is cut off", 4711); }, nullptr, IDI_HAND,
     false},
    {"MemoryException", [] { AfxThrowMemoryException(); }, L"Out of memory.", IDI_EXCLAMATION, true},
    {"BadAlloc", [] { throw std::bad_alloc(); }, L"Out of memory.", IDI_EXCLAMATION, true},
};

void ExpectReportedAndDialogWorksOn(const FailureCase& c)
{
    CFailingDialog dialog(c.fail);
    // Made the main window so the message box appears over it; cleared afterwards so no pointer to
    // this stack object outlives the call.
    theApp.m_pMainWnd = &dialog;
    INT_PTR result = 0;
    gui::RunWithDriver([&] { result = dialog.DoModal(); }, [&] {
        const HWND window = gui::WaitForThreadDialog(kUiThread, nullptr, L"Инфо Veltrane");
        ASSERT_NE(window, nullptr);
        // The second round shows that after an error the dialog still handles the same command.
        for (int round = 0; round < 2; ++round) {
            gui::Press(window, kFailCommand);
            const HWND box = gui::WaitForThreadDialog(kUiThread, window, L"veltrane_win_tests");
            ASSERT_NE(box, nullptr);
            // The wording of the damaged-model message is not fixed here; only the path it names
            // is checked.
            if (c.text)
                EXPECT_EQ(gui::MessageBoxText(box), c.text);
            else
                EXPECT_NE(gui::MessageBoxText(box).find(L"C:\\models\\tank.p3d"), std::wstring::npos);
            EXPECT_EQ(gui::MessageBoxIcon(box), ::LoadIconA(nullptr, c.icon));
            // Memory failures are expected in a topmost, system-modal box, and file errors in an
            // ordinary one.
            EXPECT_EQ((::GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.systemModal);
            gui::Press(box, IDOK);
            EXPECT_TRUE(gui::WaitForClosed(box));
        }
        gui::Press(window, IDOK);
        EXPECT_TRUE(gui::WaitForClosed(window));
    });
    EXPECT_EQ(result, IDOK);
    theApp.m_pMainWnd = nullptr;
}

TEST(Application, ErrorRaisedByAHandlerIsReportedOverTheMainWindowAndTheDialogWorksOn)
{
    for (const FailureCase& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        ExpectReportedAndDialogWorksOn(failure);
    }
}

TEST(Application, WaitCursorIsCountedAndBringsBackTheCursorFromBefore)
{
    const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    ::SetCursor(arrow);
    // The wait cursor is counted: the hourglass stays while any +1 is unmatched, and the earlier
    // arrow returns when the count reaches zero.
    theApp.DoWaitCursor(1);
    EXPECT_EQ(::GetCursor(), wait);
    theApp.DoWaitCursor(1);
    theApp.DoWaitCursor(-1);
    EXPECT_EQ(::GetCursor(), wait) << "still one on";
    theApp.DoWaitCursor(-1);
    EXPECT_EQ(::GetCursor(), arrow);
    // This -1 at a count of zero is clamped, so the next +1 shows the hourglass again instead of
    // leaving the count at zero.
    theApp.DoWaitCursor(-1);
    theApp.DoWaitCursor(1);
    EXPECT_EQ(::GetCursor(), wait) << "an extra -1 does not leave the count below zero";
    theApp.DoWaitCursor(-1);
    EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace
