/*
 * Runs a modal dialog from a resource template: DoModal passes the object to AfxDlgProc, which
 * subclasses the window at WM_INITDIALOG so the message map handles everything after it.
 * Initialisation fills the controls and then centres the window, and IDOK and IDCANCEL end the
 * dialog.
 */
#include "framework/window/dialog.h"

#include "framework/window/resource_string.h"
#include "framework/window/window_host.h"

INT_PTR CDialog::DoModal()
{
    const HWND owner = CWnd::GetSafeOwner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    // The object pointer travels as the init parameter; AfxDlgProc reads it back from the lParam
    // of WM_INITDIALOG.
    return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), owner, &AfxDlgProc,
                             reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE))
        EndDialog(-1);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Commands that the dialog does not handle go on to the application.
bool CDialog::OnCmdMsg(UINT nID, UINT nCode)
{
    return CWnd::OnCmdMsg(nID, nCode) || AfxGetWindowHost()->OnCmdMsg(nID, nCode);
}

const AFX_MSGMAP* CDialog::GetMessageMap() const
{
    static constexpr AFX_MSGMAP_ENTRY entries[] = {
        MessageEntry<&CDialog::HandleInitDialog>(WM_INITDIALOG),
        CommandEntry<&CDialog::OnOK>(IDOK),
        CommandEntry<&CDialog::OnCancel>(IDCANCEL),
    };
    static const AFX_MSGMAP map{CWnd::GetMessageMap(), entries};
    return &map;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    const BOOL result = OnInitDialog();
    // Runs after OnInitDialog, so the window is centred as OnInitDialog left it; its result is
    // still returned, so TRUE lets the system set the focus.
    CenterWindow();
    return result;
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // FALSE leaves a message to the dialog manager; once the window is subclassed, messages reach
    // the object through AfxWndProc first, and Default passes them on to here.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->SubclassWindow(hWnd);
    return AfxCallWndProc(*dialog, hWnd, message, wParam, lParam);
}
