#pragma once

#include <windows.h>

#include "framework/window/cmd_target.h"

class CException;
class CWnd;

// What the windows need of the application that runs them, and all that
// they know of it: its main window, its name, the commands that no window
// handles and the report of errors that escape message handling. CWinApp is
// the host; one object per process.
class CWindowHost : public CCmdTarget {
public:
    // The caption of message boxes that name none.
    virtual const char* GetAppName() const = 0;
    // Tells the user about an error that ended the handling of msg.
    virtual LRESULT ProcessWndProcException(const CException& e, const MSG& msg) = 0;

    // The window whose active popup owns what is shown without an owner, and
    // that F1 sends the Help command to; null again once it is destroyed.
    CWnd* m_pMainWnd = nullptr;

protected:
    CWindowHost();
    ~CWindowHost() override;
};

// The host of the process, or null.
CWindowHost* AfxGetWindowHost();
CWnd* AfxGetMainWnd();
// The host's name, empty without one.
const char* AfxGetAppName();
