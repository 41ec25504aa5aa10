/*
 * Drives the main dialog and its About box through real window messages and keystrokes, checking
 * frame, controls, placement, system menu, closing paths, help and minimised painting. Each test
 * hands a callback to RunMainDialog or DriveMainDialog, which receives the live dialog, and every
 * callback here ends by closing the dialog itself. Where the system's answers must differ from
 * what Wine gives, an ImportPatch swaps one user32 function for a hook in this file. A global
 * pointer to that patch lets the hook forward all other calls through Original(). These globals
 * are set before the dialog runs and cleared after it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/resource.h"
#include "command_driver.h"
#include "expected_dialogs.h"
#include "gui_driver.h"
#include "import_patch.h"
#include "window_checks.h"

namespace {

// Captured during static initialisation, so it is the thread that runs main; focus and dialog
// lookups below search that thread's windows.
const DWORD kUiThread = ::GetCurrentThreadId();

// Finds the About box by its caption among the UI thread's dialogs owned by main; callers treat
// null as the box never opening.
HWND WaitForAbout(HWND main)
{
    return gui::WaitForThreadDialog(kUiThread, main, L"Инфо Veltrane");
}

// Activates first so the Escape key reaches this dialog; if activation fails the ASSERT returns
// early and the dialog stays open.
void EndWithEscape(HWND dialog)
{
    ASSERT_TRUE(gui::Activate(dialog));
    gui::PressKey(VK_ESCAPE);
    EXPECT_TRUE(gui::WaitForClosed(dialog));
}

// Screen coordinates; if the call fails, the zeroed rectangle is returned.
RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// Compares centres with a one-pixel tolerance because each side halves with integer division: a
// window spanning 100..301 gives 200, while its exact centre is 200.5.
void ExpectCentredOn(HWND window, const RECT& area)
{
    const RECT rect = WindowRect(window);
    EXPECT_NEAR((rect.left + rect.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (area.top + area.bottom) / 2, 1);
}

// Escape ends the dialog, so RunMainDialog must return IDCANCEL; every check runs inside the
// callback while the dialog is live.
TEST(MainDialog, FrameHasCaptionStylesAndIconAndStartsCentredWithFocusInTheSourceBox)
{
    const INT_PTR result = RunMainDialog([](HWND main) {
        EXPECT_EQ(gui::Text(main), L"Veltrane");
        const DWORD style = static_cast<DWORD>(::GetWindowLongW(main, GWL_STYLE));
        // Every style bit from the template table must be set; extra bits are allowed, except the
        // sizing and min/max bits ruled out next.
        EXPECT_EQ(style & kMainDialog.style, kMainDialog.style);
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
        // An app window with no owner gets its own taskbar button.
        EXPECT_TRUE(::GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_EQ(::GetWindow(main, GW_OWNER), nullptr);

        RECT workArea{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
        // Centring is judged against the primary work area, not the whole screen.
        ExpectCentredOn(main, workArea);
        // Initial focus must be in the control with id 1000.
        EXPECT_EQ(gui::FocusOf(kUiThread), ::GetDlgItem(main, 1000));

        // One handle must serve as large icon, small icon and drag icon.
        const HICON big = IconOf(main);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(main, WM_GETICON, ICON_SMALL, 0)), big);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(main, WM_QUERYDRAGICON, 0, 0)), big);
        // GetIconInfo hands back new colour and mask bitmaps, which are deleted once the colour
        // bitmap's width has been read.
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(big, &info));
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, ::GetSystemMetrics(SM_CXICON)) << "loaded at the large-icon size";
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        EndWithEscape(main);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST(MainDialog, ControlsAreThoseOfTheTemplateTableAtTheirMappedPositions)
{
    RunMainDialog([](HWND main) {
        // Compares each child window against the kMainDialog template table.
        ExpectControls(main, kMainDialog);
        EndWithEscape(main);
    });
}

TEST(MainDialog, SystemMenuEndsWithASeparatorAndTheAboutItemWhichOpensTheAboutBox)
{
    RunMainDialog([](HWND main) {
        // FALSE returns the dialog's own copy of the system menu, which holds any items it added.
        const HMENU menu = ::GetSystemMenu(main, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = ::GetMenuItemCount(menu);
        // At least two items are needed for the separator-then-About check.
        ASSERT_GE(count, 2);
        wchar_t text[64] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        // Asks for type, id and text; cch gives the buffer size in characters, so the text read
        // stays within text[].
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 64;
        // TRUE makes the index a position, so count - 1 is the last item.
        ASSERT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(count - 1), TRUE, &item));
        EXPECT_EQ(std::wstring(text), L"&Инфо Veltrane...");
        EXPECT_EQ(item.wID, 0x10u);
        MENUITEMINFOW separator{};
        separator.cbSize = sizeof(separator);
        separator.fMask = MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &separator));
        EXPECT_TRUE(separator.fType & MFT_SEPARATOR);

        // Alt+Space opens the system menu; its last item is the About item.
        ASSERT_TRUE(gui::Activate(main));
        // The pause gives the menu time to appear; Up, pressed with nothing selected, moves to the
        // last item, and Enter chooses it.
        gui::PressKey(VK_SPACE, VK_MENU);
        ::Sleep(200);
        gui::PressKey(VK_UP);
        gui::PressKey(VK_RETURN);
        const HWND about = WaitForAbout(main);
        ASSERT_NE(about, nullptr);
        // The About box must be closed before the main dialog can take its own Escape.
        EndWithEscape(about);
        EndWithEscape(main);
    });
}

TEST(MainDialog, AboutBoxShowsItsControlsCentredOverTheDisabledMainDialog)
{
    RunMainDialog([](HWND main) {
        ::PostMessageW(main, WM_SYSCOMMAND, 0x10, 0);
        const HWND about = WaitForAbout(main);
        ASSERT_NE(about, nullptr);
        ExpectControls(about, kAboutDialog);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(about, GWL_STYLE)) & kAboutDialog.style, kAboutDialog.style);
        // The About box is centred over the main dialog's window rectangle, not over the work
        // area.
        ExpectCentredOn(about, WindowRect(main));
        // While the About box is up, its owner is disabled; once the box closes, the owner must be
        // enabled and in the foreground again.
        EXPECT_FALSE(::IsWindowEnabled(main));
        EXPECT_EQ(IconOf(about), nullptr) << "the About box sets no icon of its own";
        EndWithEscape(about);
        EXPECT_TRUE(::IsWindowEnabled(main));
        // The foreground change is polled rather than checked once.
        EXPECT_TRUE(gui::WaitUntil([&] { return ::GetForegroundWindow() == main; }));
        EndWithEscape(main);
    });
}

// Wine shows one monitor. A second one, right of it, is made up by
// answering the program's questions about the monitor of the main dialog.
constexpr RECT kSecondWorkArea{1024, 0, 2048, 728};
// A handle value that only MonitorInfoOfCase recognises; it is compared but never handed to the
// real API.
const HMONITOR kSecondMonitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x5EC0));
// The window placed on the second monitor, or null; the test sets it to the main dialog and clears
// it before the patches are released.
std::atomic<HWND> g_onSecondMonitor = nullptr;
// These let the hooks reach the real functions; they are valid only while the test's ImportPatch
// objects exist.
ImportPatch* g_monitorFromWindowPatch = nullptr;
ImportPatch* g_monitorInfoPatch = nullptr;

// Answers the second monitor for the chosen window and forwards every other call, null windows
// included, to the real MonitorFromWindow.
HMONITOR WINAPI MonitorOfCase(HWND window, DWORD flags)
{
    if (window && window == g_onSecondMonitor)
        return kSecondMonitor;
    return g_monitorFromWindowPatch->Original<HMONITOR(WINAPI*)(HWND, DWORD)>()(window, flags);
}

// Fills in only what the second monitor needs: the monitor spans 1024..2048 by 0..768, while its
// work area stops 40 pixels higher, at 728.
BOOL WINAPI MonitorInfoOfCase(HMONITOR monitor, MONITORINFO* info)
{
    if (monitor != kSecondMonitor)
        return g_monitorInfoPatch->Original<BOOL(WINAPI*)(HMONITOR, MONITORINFO*)>()(monitor, info);
    info->rcMonitor = RECT{1024, 0, 2048, 768};
    info->rcWork = kSecondWorkArea;
    info->dwFlags = 0;
    return TRUE;
}

struct Placement {
    const char* name;
    // Where the main dialog's centre goes.
    POINT centre;
    // Whether what it opens ends at the lower right corner of the work area.
    bool clamped;
};

// The first centre is the middle of the second work area, (1024+2048)/2 = 1536 and 728/2 = 364;
// the second is its lower right corner, where a window centred on the main dialog would stick out
// by half its size.
const Placement kPlacements[] = {
    {"InsideTheWorkArea", {1536, 364}, false},
    {"OverTheLowerRightCorner", {2048, 728}, true},
};

// Both patches are installed before the dialog starts and their globals cleared after it ends,
// because the hooks dereference them.
TEST(MainDialog, WhatItOpensIsCentredOverItInsideTheWorkAreaOfItsMonitor)
{
    ImportPatch monitorFromWindow("user32.dll", "MonitorFromWindow", reinterpret_cast<void*>(&MonitorOfCase));
    g_monitorFromWindowPatch = &monitorFromWindow;
    ImportPatch monitorInfo("user32.dll", "GetMonitorInfoW", reinterpret_cast<void*>(&MonitorInfoOfCase));
    g_monitorInfoPatch = &monitorInfo;
    DriveMainDialog([&](MainDialogDriver& dialog) {
        const HWND main = dialog.m_hMain;
        // From here on, every MonitorFromWindow call for the main dialog answers the second
        // monitor.
        g_onSecondMonitor = main;
        // Each opener returns the window it opened, or null when none appeared.
        const struct {
            const char* name;
            std::function<HWND()> open;
        } openers[] = {
            {"AboutBox", [&] { ::PostMessageW(main, WM_SYSCOMMAND, 0x10, 0); return WaitForAbout(main); }},
            {"OpenDialog", [&] { dialog.Command(IDC_BUTTON_OPEN); return dialog.WaitForFileDialog(); }},
        };
        for (const Placement& placement : kPlacements) {
            SCOPED_TRACE(placement.name);
            // Keeps the size and moves the main dialog so its centre lands on the case's point:
            // with a width of 400 and a centre of 1536, left becomes 1336.
            const RECT start = WindowRect(main);
            ::SetWindowPos(main, nullptr, placement.centre.x - (start.right - start.left) / 2,
                           placement.centre.y - (start.bottom - start.top) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            for (const auto& opener : openers) {
                SCOPED_TRACE(opener.name);
                const HWND opened = opener.open();
                ASSERT_NE(opened, nullptr);
                const RECT rect = WindowRect(opened);
                // Against the corner, the opened window is pushed back inside the work area, so
                // its right and bottom edges meet 2048 and 728 exactly.
                if (placement.clamped) {
                    EXPECT_EQ(rect.right, kSecondWorkArea.right);
                    EXPECT_EQ(rect.bottom, kSecondWorkArea.bottom);
                } else {
                    ExpectCentredOn(opened, WindowRect(main));
                }
                // Each opened window is cancelled, and the driver must report nothing left open
                // before the next opener runs.
                MainDialogDriver::Cancel(opened);
                EXPECT_TRUE(dialog.Idle());
            }
        }
        // Cleared inside the callback, so lookups during teardown see the real monitor.
        g_onSecondMonitor = nullptr;
    });
    g_monitorFromWindowPatch = nullptr;
    g_monitorInfoPatch = nullptr;
}

// Each way of closing the About box, used in turn.
void CloseAbout(HWND about, int way)
{
    // way % 5 picks the OK click, Enter, Escape, SC_CLOSE or Alt+F4; the ids 0x10..0x1F give
    // residues 1, 2, 3, 4, 0, 1, …, so each way is used at least three times.
    ASSERT_TRUE(gui::Activate(about));
    switch (way % 5) {
    case 0:
        ::PostMessageW(::GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
        break;
    case 1:
        gui::PressKey(VK_RETURN);
        break;
    case 2:
        gui::PressKey(VK_ESCAPE);
        break;
    case 3:
        ::PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        gui::PressKey(VK_F4, VK_MENU);
        break;
    }
    // way % 5 is reported so that a failure names the closing path.
    EXPECT_TRUE(gui::WaitForClosed(about)) << "way " << way % 5;
}

TEST(MainDialog, SystemCommands0x10To0x1FOpenTheAboutBoxAnd0x20DoesNot)
{
    RunMainDialog([](HWND main) {
        for (UINT id = 0x10; id <= 0x1F; ++id) {
            SCOPED_TRACE(id);
            ::PostMessageW(main, WM_SYSCOMMAND, id, 0);
            const HWND about = WaitForAbout(main);
            ASSERT_NE(about, nullptr);
            CloseAbout(about, static_cast<int>(id));
            // Whatever way closed the box, the main dialog must be enabled again before the next
            // id.
            EXPECT_TRUE(::IsWindowEnabled(main));
        }
        // Handled at once, and nothing opens.
        ::SendMessageW(main, WM_SYSCOMMAND, 0x20, 0);
        // Only the main dialog may remain among the UI thread's dialogs.
        EXPECT_EQ(gui::ThreadDialogs(kUiThread), std::vector<HWND>{main});
        EndWithEscape(main);
    });
}

// One way of ending the dialog: the action that takes it and the result RunMainDialog must return.
struct EndingCase {
    const char* name;
    void (*act)(HWND main);
    INT_PTR result;
};

// WM_NEXTDLGCTL with lParam TRUE takes wParam as the control to focus, so focus moves the way the
// dialog manager moves it.
void FocusAndPress(HWND main, int control, WORD key)
{
    ::SendMessageW(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(main, control)), TRUE);
    gui::PressKey(key);
}

// Enter in either edit box or in the list ends with IDOK; Escape, the close box and Alt+F4 end
// with IDCANCEL.
const EndingCase kEndings[] = {
    {"ExitButton", [](HWND main) { ::PostMessageW(::GetDlgItem(main, IDOK), BM_CLICK, 0, 0); }, IDOK},
    {"EnterInSourceBox", [](HWND main) { FocusAndPress(main, 1000, VK_RETURN); }, IDOK},
    {"EnterInTargetBox", [](HWND main) { FocusAndPress(main, 1001, VK_RETURN); }, IDOK},
    {"EnterInList", [](HWND main) { FocusAndPress(main, 1002, VK_RETURN); }, IDOK},
    {"Escape", [](HWND main) { FocusAndPress(main, 1000, VK_ESCAPE); }, IDCANCEL},
    {"CloseBox", [](HWND main) { ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    {"AltF4", [](HWND) { gui::PressKey(VK_F4, VK_MENU); }, IDCANCEL},
};

TEST(MainDialog, ExitEnterEscapeAndClosingEndTheDialogWithTheirCommand)
{
    // Each ending runs a fresh dialog, since every ending closes it.
    for (const EndingCase& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        const INT_PTR result = RunMainDialog([&](HWND main) {
            // Activation comes first so that keystrokes, Alt+F4 included, reach the dialog.
            ASSERT_TRUE(gui::Activate(main));
            ending.act(main);
            EXPECT_TRUE(gui::WaitForClosed(main));
        });
        EXPECT_EQ(result, ending.result);
    }
}

// What each command shows when no model is loaded: Change shows nothing.
struct EnterCase {
    const char* name;
    int button;
    // Checks what the button showed and closes anything it opened.
    void (*expect)(MainDialogDriver& dialog);
};

// Each case must leave nothing open besides the main dialog, which is checked after it runs.
const EnterCase kEnterCases[] = {
    {"Open", IDC_BUTTON_OPEN,
     [](MainDialogDriver& dialog) {
         const HWND fileDialog = dialog.WaitForFileDialog();
         ASSERT_NE(fileDialog, nullptr);
         const HWND readOnly = ::GetDlgItem(fileDialog, 0x410);
         // Checked for both presence and visibility, so a hidden check box also fails.
         EXPECT_TRUE(readOnly && ::IsWindowVisible(readOnly)) << "the Open dialog has the read-only check box";
         MainDialogDriver::Cancel(fileDialog);
     }},
    {"Save", IDC_BUTTON_SAVE,
     [](MainDialogDriver& dialog) { EXPECT_EQ(dialog.TakeMessage().text, "No MLOD file loaded yet!"); }},
    {"Change", IDC_BUTTON_CHANGE,
     [](MainDialogDriver& dialog) {
         // Keys are handled in turn: once Tab has moved the focus on, Enter has been handled.
         const HWND button = ::GetDlgItem(dialog.m_hMain, IDC_BUTTON_CHANGE);
         gui::PressKey(VK_TAB);
         EXPECT_TRUE(gui::WaitUntil([&] { return gui::FocusOf(kUiThread) != button; }));
         // With no model loaded, the list stays without entries.
         EXPECT_TRUE(dialog.List().empty());
     }},
};

TEST(MainDialog, EnterOnACommandButtonRunsThatButtonAndKeepsTheDialogOpen)
{
    DriveMainDialog([](MainDialogDriver& dialog) {
        ASSERT_TRUE(gui::Activate(dialog.m_hMain));
        for (const EnterCase& c : kEnterCases) {
            SCOPED_TRACE(c.name);
            // Focus goes on the button itself, so Enter presses that button rather than the
            // default one.
            FocusAndPress(dialog.m_hMain, c.button, VK_RETURN);
            c.expect(dialog);
            EXPECT_TRUE(dialog.Idle()) << "nothing else opened";
            // The main dialog must still be shown: Enter on a command button does not end it, as
            // Enter does in the edit boxes and the list.
            EXPECT_TRUE(::IsWindowVisible(dialog.m_hMain));
        }
    });
}

// What the hooked WinHelpA last received; calls counts requests so a test can expect exactly one
// new request.
struct HelpRequest {
    std::atomic<int> calls = 0;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
HelpRequest g_help;

// Records the request and returns FALSE, so the program sees the help viewer fail; a null file is
// stored as an empty string.
BOOL WINAPI RecordHelpRequest(HWND, LPCSTR file, UINT command, ULONG_PTR data)
{
    g_help.file = file ? file : "";
    g_help.command = command;
    g_help.data = data;
    ++g_help.calls;
    return FALSE;
}

// The executable's path with its extension replaced, so tests.exe becomes tests.HLP; rfind takes
// the last dot, so dots in folder names are kept.
std::string ExpectedHelpFile()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file = path;
    return file.substr(0, file.rfind('.')) + ".HLP";
}

// F1 in dialog asks for topic; the viewer's failure shows the framework's message.
void ExpectHelpFails(HWND dialog, ULONG_PTR topic)
{
    // Snapshot, so that only this F1 press's request is counted.
    const int before = g_help.calls;
    ASSERT_TRUE(gui::Activate(dialog));
    gui::PressKey(VK_F1);
    // The failure box is owned by the dialog that asked and is titled with the test program's
    // name.
    const HWND box = gui::WaitForThreadDialog(kUiThread, dialog, L"veltrane_win_tests");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gui::MessageBoxText(box), L"Failed to launch help.");
    EXPECT_EQ(gui::MessageBoxIcon(box), ::LoadIconA(nullptr, IDI_EXCLAMATION));
    // F1 must reach WinHelpA exactly once, with HELP_CONTEXT and this dialog's topic, before the
    // box appears.
    EXPECT_EQ(g_help.calls, before + 1);
    EXPECT_EQ(g_help.file, ExpectedHelpFile());
    EXPECT_EQ(g_help.command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(g_help.data, topic);
    // The box must be dismissed before the next F1 or Escape can reach the dialog.
    gui::Press(box, IDOK);
    EXPECT_TRUE(gui::WaitForClosed(box));
}

TEST(MainDialog, F1AsksTheHelpViewerForTheDialogsTopicAndReportsThatItFailed)
{
    // The patch lives for the whole test, so the F1 requests of both dialogs reach
    // RecordHelpRequest.
    ImportPatch patch("user32.dll", "WinHelpA", reinterpret_cast<void*>(&RecordHelpRequest));
    RunMainDialog([](HWND main) {
        // The main dialog and the About box ask for different topics: 0x20000 + 102 and 0x20000 +
        // 100.
        ExpectHelpFails(main, 0x20000 + 102);
        ::PostMessageW(main, WM_SYSCOMMAND, 0x10, 0);
        const HWND about = WaitForAbout(main);
        ASSERT_NE(about, nullptr);
        ExpectHelpFails(about, 0x20000 + 100);
        EndWithEscape(about);
        EndWithEscape(main);
    });
}

// Minimised windows have no client area under Wine, so the system never asks
// them to paint: the test sends WM_PAINT itself, hands the dialog the client
// sizes of the cases and records where the icon goes.
struct IconPaint {
    // The one window whose client size is faked; other windows get the real GetClientRect.
    HWND window = nullptr;
    // Client size reported for that window while it is minimised.
    SIZE client{};
    // Number of DrawIcon calls seen, plus the position and icon of the last one.
    std::atomic<int> draws = 0;
    POINT at{};
    HICON icon = nullptr;
};
IconPaint g_paint;
ImportPatch* g_clientRectPatch = nullptr;

// Fakes the client rectangle only for the recorded window and only while it is minimised, so the
// paint handler sees each case's size.
BOOL WINAPI ClientRectOfCase(HWND window, RECT* rect)
{
    if (window == g_paint.window && ::IsIconic(window)) {
        *rect = RECT{0, 0, g_paint.client.cx, g_paint.client.cy};
        return TRUE;
    }
    return g_clientRectPatch->Original<BOOL(WINAPI*)(HWND, RECT*)>()(window, rect);
}

// Draws nothing; it stores where and what the dialog asked to draw.
BOOL WINAPI RecordDrawIcon(HDC, int x, int y, HICON icon)
{
    g_paint.at = POINT{x, y};
    g_paint.icon = icon;
    ++g_paint.draws;
    return TRUE;
}

// Wine undoes a minimise that comes while the window is still being shown.
bool Minimise(HWND window)
{
    // Up to ten tries, 200 ms apart; false means the window never stayed minimised.
    for (int attempt = 0; attempt < 10; ++attempt) {
        ::ShowWindow(window, SW_MINIMIZE);
        ::Sleep(200);
        if (::IsIconic(window))
            return true;
    }
    return false;
}

// The expected origins match (client - 32 + 1) / 2 with division truncating toward zero: 40 gives
// 9/2 = 4, 37 gives 6/2 = 3, and 20 gives -11/2 = -5, where flooring would give -6.
TEST(MainDialog, MinimisedPaintCentresTheIconTruncatingTowardZero)
{
    ImportPatch clientRect("user32.dll", "GetClientRect", reinterpret_cast<void*>(&ClientRectOfCase));
    g_clientRectPatch = &clientRect;
    ImportPatch drawIcon("user32.dll", "DrawIcon", reinterpret_cast<void*>(&RecordDrawIcon));
    const struct {
        LONG client;
        LONG origin;
    } cases[] = {{40, 4}, {37, 3}, {20, -5}};
    // The expected origins assume a 32-pixel icon, so any other size stops the test here.
    ASSERT_EQ(::GetSystemMetrics(SM_CXICON), 32);
    RunMainDialog([&](HWND main) {
        g_paint.window = main;
        ASSERT_TRUE(Minimise(main));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.client);
            g_paint.client = SIZE{c.client, c.client};
            const int before = g_paint.draws;
            ::SendMessageW(main, WM_PAINT, 0, 0);
            ASSERT_EQ(g_paint.draws, before + 1);
            EXPECT_EQ(g_paint.at.x, c.origin);
            EXPECT_EQ(g_paint.at.y, c.origin);
            // The dialog must draw its own large icon.
            EXPECT_EQ(g_paint.icon, IconOf(main));
        }
        ::ShowWindow(main, SW_RESTORE);
        // After the restore, ClientRectOfCase no longer fakes the size, and a paint must leave the
        // draw count unchanged.
        const int before = g_paint.draws;
        ::SendMessageW(main, WM_PAINT, 0, 0);
        EXPECT_EQ(g_paint.draws, before) << "no icon is drawn while the dialog is open";
        EndWithEscape(main);
    });
    // Cleared once the dialog has ended, before the patch objects go out of scope.
    g_clientRectPatch = nullptr;
}

}  // namespace
