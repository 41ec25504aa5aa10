/*
 * Connects CWnd objects to system windows: SubclassWindow stores the object in a window's user
 * data and puts AfxWndProc in its procedure slot. Each message then passes through AfxCallWndProc,
 * which records it as the current message, calls WindowProc and hands escaping errors to the host.
 * WindowProc tries the message map, with WM_COMMAND going to OnCmdMsg, and otherwise calls
 * Default, which replays the current message to the replaced procedure. The remaining functions
 * centre windows and show message boxes.
 */
#include "framework/window/wnd.h"

#include <new>
#include <string>

#include "framework/platform/exception.h"
#include "framework/platform/wide_text.h"
#include "framework/window/data_exchange.h"
#include "framework/window/window_host.h"

namespace {

RECT WindowRect(HWND hWnd)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

// The work area of the monitor that holds most of the window (for a
// minimised one, of its restored place), or of the nearest monitor.
RECT WorkAreaOf(HWND hWnd)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// The start of a span of length size centred on [first, last), kept inside
// [low, high) where it fits.
LONG CentredStart(LONG first, LONG last, LONG size, LONG low, LONG high)
{
    // Example: centre [100, 500), size 200 and bounds [0, 1000) give 300 - 100 = 200, which fits;
    // with bounds [0, 350), 200 + 200 passes 350, so the start is 350 - 200 = 150. A span wider
    // than the bounds starts at low.
    const LONG start = (first + last) / 2 - size / 2;
    if (start + size > high)
        return high - size < low ? low : high - size;
    return start < low ? low : start;
}

}  // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Only a window running AfxWndProc holds a CWnd pointer in GWLP_USERDATA; the user data of any
    // other window is never read as one.
    if (!hWnd || ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&AfxWndProc))
        return nullptr;
    return reinterpret_cast<CWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

HWND CWnd::GetSafeOwner(HWND hParent)
{
    if (hParent)
        return hParent;
    const CWnd* mainWnd = AfxGetMainWnd();
    if (!mainWnd || !mainWnd->m_hWnd)
        return nullptr;
    // GetLastActivePopup gives the main window itself when it has no active popup.
    return ::GetLastActivePopup(mainWnd->m_hWnd);
}

void AfxGetWindowText(HWND hWnd, CString& text)
{
    // The reported length may exceed what is copied, so the buffer is cut to the count that
    // GetWindowTextA returns.
    std::string buffer(static_cast<std::size_t>(::GetWindowTextLengthA(hWnd)) + 1, '\0');
    buffer.resize(static_cast<std::size_t>(::GetWindowTextA(hWnd, buffer.data(), static_cast<int>(buffer.size()))));
    text = CString(std::move(buffer));
}

void AfxCenterWindow(HWND hWnd)
{
    const HWND owner = ::GetWindow(hWnd, GW_OWNER);
    // A hidden or minimised owner gives no rectangle to centre on, so the work area of the owner's
    // monitor is used instead.
    const bool overOwner = owner && ::IsWindowVisible(owner) && !::IsIconic(owner);
    const RECT area = WorkAreaOf(owner ? owner : hWnd);
    const RECT centre = overOwner ? WindowRect(owner) : area;
    const RECT own = WindowRect(hWnd);
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    ::SetWindowPos(hWnd, nullptr, CentredStart(centre.left, centre.right, width, area.left, area.right),
                   CentredStart(centre.top, centre.bottom, height, area.top, area.bottom), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int AfxMessageBox(const char* text, UINT nType)
{
    // MB_ICONMASK covers all the icon bits, so only a type that has no icon gets one added.
    if (!(nType & MB_ICONMASK))
        nType |= MB_ICONEXCLAMATION;
    return AfxShowMessageBox(CWnd::GetSafeOwner(nullptr), text, nullptr, nType);
}

int AfxShowMessageBox(HWND hOwner, const char* text, const char* caption, UINT nType)
{
    const std::wstring wideCaption = caption ? WideText(CP_UTF8, caption) : WideText(CP_ACP, AfxGetAppName());
    return ::MessageBoxW(hOwner, WideText(CP_UTF8, text).c_str(), wideCaption.c_str(), nType);
}

int AfxReportError(const CException& e, UINT nType)
{
    return AfxMessageBox(e.GetErrorMessage(), nType);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT nType) const
{
    return AfxShowMessageBox(m_hWnd, text, caption, nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // An error stops the exchange at the control that raised it; controls exchanged before it
        // keep their new values.
        DoDataExchange(&dx);
        return TRUE;
    } catch (const CUserException&) {
        // The failed check has told the user.
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(CMemoryException().GetErrorMessage(), MB_ICONEXCLAMATION);
    }
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, result))
        result = Default();
    return result;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // WM_COMMAND skips the map search: its ID and notification code go to OnCmdMsg, and a false
    // result falls through to Default.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry)
        return false;
    result = entry->pfnCall(*this, wParam, lParam);
    return true;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::Default()
{
    // Uses the recorded message rather than arguments, so handlers call it with none;
    // AfxCallWndProc keeps m_currentMsg right across nested messages.
    return ::CallWindowProcW(m_pfnSuper, m_hWnd, m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

void CWnd::SubclassWindow(HWND hWnd)
{
    // The user data is written before the procedure is swapped, so AfxWndProc finds the object
    // from the first message it receives.
    m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    static constexpr AFX_MSGMAP_ENTRY entries[] = {
        MessageEntry<&CWnd::OnHelpInfo>(WM_HELP),
        MessageEntry<&CWnd::OnNcDestroy>(WM_NCDESTROY),
    };
    static const AFX_MSGMAP map{CCmdTarget::GetMessageMap(), entries};
    return &map;
}

// F1 in a top-level window becomes the application's Help command, unless a
// modifier key is held.
BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    CWnd* mainWnd = AfxGetMainWnd();
    const bool modifier = ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0;
    if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) || !mainWnd || !mainWnd->m_hWnd || modifier)
        return static_cast<BOOL>(Default());
    mainWnd->SendMessage(WM_COMMAND, ID_HELP);
    return TRUE;
}

void CWnd::OnNcDestroy()
{
    // Default runs first, so the replaced procedure still sees WM_NCDESTROY; after the two resets,
    // the handle keeps nothing of the framework.
    Default();
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    CWindowHost* host = AfxGetWindowHost();
    if (host && host->m_pMainWnd == this)
        host->m_pMainWnd = nullptr;
}

LRESULT AfxCallWndProc(CWnd& wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler that sends a message to its own window nests a call here; restoring the previous
    // message afterwards keeps the outer Default correct.
    const MSG previous = wnd.m_currentMsg;
    wnd.m_currentMsg = MSG{hWnd, message, wParam, lParam, 0, {}};
    LRESULT result = 0;
    try {
        result = wnd.WindowProc(message, wParam, lParam);
    } catch (const CException& e) {
        // These two kinds of error become a return value here instead of unwinding into the
        // system.
        result = AfxGetWindowHost()->ProcessWndProcException(e, wnd.m_currentMsg);
    } catch (const std::bad_alloc&) {
        result = AfxGetWindowHost()->ProcessWndProcException(CMemoryException(), wnd.m_currentMsg);
    }
    wnd.m_currentMsg = previous;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = reinterpret_cast<CWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    return AfxCallWndProc(*wnd, hWnd, message, wParam, lParam);
}
