#pragma once

#include <windows.h>

#include <commdlg.h>

#include <filesystem>
#include <string>

#include "framework/window/wnd.h"

// The system's Open or Save As dialog, Explorer style, with a hook that
// centres it over its owner when it opens. Its texts and the chosen path are
// wide characters, so that any file name can be chosen under any ANSI code page.
class CFileDialog {
public:
    // lpszFilter: pairs of description and pattern, each followed by '|', the
    // whole ended by another '|'. dwSize: the size of the description handed
    // to the system, 0 for the current one. No parent: the main window's
    // active popup owns the dialog.
    explicit CFileDialog(BOOL bOpenFileDialog, const wchar_t* lpszDefExt = nullptr, const wchar_t* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, IDCANCEL otherwise. The focus goes
    // back to the window that had it.
    INT_PTR DoModal();
    // The full path of the chosen file.
    std::filesystem::path GetPathName() const { return m_ofn.lpstrFile; }

    OPENFILENAMEW m_ofn{};

private:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;
    std::wstring m_strDefExt;
    std::wstring m_strFilter;
    wchar_t m_szFileName[MAX_PATH] = {};
};
