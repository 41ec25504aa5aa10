/*
 * Wraps the system's Open and Save As dialogs: the constructor builds the OPENFILENAMEW from owned
 * copies of the texts and a name buffer, and DoModal fills in the owner just before showing the
 * dialog.
 */
#include "framework/window/file_dialog.h"

#include <algorithm>

namespace {

UINT_PTR CALLBACK CentreWhenShown(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    // The hook's window is a child of the file dialog.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
        AfxCenterWindow(::GetParent(hDlg));
    return 0;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const wchar_t* lpszDefExt, const wchar_t* lpszFileName, DWORD dwFlags,
                         const wchar_t* lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd), m_strDefExt(lpszDefExt ? lpszDefExt : L""),
      m_strFilter(lpszFilter ? lpszFilter : L"")
{
    // The system wants zero characters between the parts and two at the end; the trailing '|'
    // becomes one of them, and the string's own terminator supplies the other.
    std::replace(m_strFilter.begin(), m_strFilter.end(), L'|', L'\0');
    if (lpszFileName)
        lstrcpynW(m_szFileName, lpszFileName, MAX_PATH);
    m_ofn.lStructSize = dwSize ? dwSize : sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.c_str() : nullptr;
    m_ofn.lpstrFilter = lpszFilter ? m_strFilter.c_str() : nullptr;
    m_ofn.nFilterIndex = 1;
    // OFN_ENABLEHOOK is what makes the system call lpfnHook.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &CentreWhenShown;
}

INT_PTR CFileDialog::DoModal()
{
    const HWND focus = ::GetFocus();
    m_ofn.hwndOwner = CWnd::GetSafeOwner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // The window that had the focus may have been destroyed while the dialog ran.
    if (focus && ::IsWindow(focus))
        ::SetFocus(focus);
    return chosen ? IDOK : IDCANCEL;
}
