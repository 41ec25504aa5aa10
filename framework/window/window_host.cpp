/*
 * Keeps the process's one host in a global that the host's constructor sets and its destructor
 * clears; each lookup allows for its absence.
 */
#include "framework/window/window_host.h"

namespace {

CWindowHost* g_pHost = nullptr;

}  // namespace

CWindowHost::CWindowHost()
{
    g_pHost = this;
}

CWindowHost::~CWindowHost()
{
    g_pHost = nullptr;
}

CWindowHost* AfxGetWindowHost()
{
    return g_pHost;
}

CWnd* AfxGetMainWnd()
{
    return g_pHost ? g_pHost->m_pMainWnd : nullptr;
}

const char* AfxGetAppName()
{
    return g_pHost ? g_pHost->GetAppName() : "";
}
