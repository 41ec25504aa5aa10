/*
 * Moves values between a dialog's controls and its members and checks them. Each DDX call prepares
 * its control first, so a DDV check that follows, and Fail, act on that control.
 */
#include "framework/window/data_exchange.h"

#include <string>

#include "framework/platform/exception.h"
#include "framework/window/wnd.h"

namespace {

constexpr const char* kStringTooLong = "Please enter no more than %1 characters.";

CString StringTooLongPrompt(int nChars)
{
    std::string prompt = kStringTooLong;
    // Replaces the single %1: 40 gives "Please enter no more than 40 characters."
    prompt.replace(prompt.find("%1"), 2, std::to_string(nChars));
    return prompt;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    m_idLastControl = nIDC;
    // Reset for every control, so only PrepareEditCtrl marks the control as an edit box.
    m_bEditLastControl = FALSE;
    return m_pDlgWnd->GetDlgItem(nIDC);
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() const
{
    // Zero means no control was prepared, and the focus is left where it is.
    if (m_idLastControl != 0) {
        const HWND control = m_pDlgWnd->GetDlgItem(m_idLastControl);
        ::SetFocus(control);
        if (m_bEditLastControl)
            ::SendMessageA(control, EM_SETSEL, 0, -1);
    }
    // The check has already shown its message; the exception only ends the exchange.
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND edit = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        AfxGetWindowText(edit, value);
    else
        ::SetWindowTextA(edit, value);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // GetLength counts bytes, so a two-byte character counts as two.
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        AfxMessageBox(StringTooLongPrompt(nChars), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Runs in both directions, so the limit is already set when the members first fill the
    // controls.
    if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl)
        ::SendMessageA(pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl), EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control)
{
    // A control that is already attached is left alone, so later exchanges do not subclass it
    // again.
    if (!control.m_hWnd)
        control.SubclassWindow(pDX->PrepareCtrl(nIDC));
}
