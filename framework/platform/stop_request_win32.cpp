#include "framework/platform/stop_request.h"

#include <atomic>

#include <windows.h>

#include "framework/platform/atomic_file.h"

namespace {

std::atomic<bool> g_bStopRequested{false};
int g_nInterruptedStatus = 0;
HANDLE g_commandEnded = nullptr;

// Windows ends the process soon after this handler returns from a console
// being closed, and after about five seconds in any case.
constexpr DWORD kCloseWait = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (g_bStopRequested.exchange(true)) {
        CAtomicFile::RemoveTemporaryFilesNow();
        ::TerminateProcess(::GetCurrentProcess(), g_nInterruptedStatus);
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    ::WaitForSingleObject(g_commandEnded, kCloseWait);
    CAtomicFile::RemoveTemporaryFilesNow();
    return TRUE;
}

}  // namespace

void HandleStopRequests(int interruptedStatus)
{
    g_nInterruptedStatus = interruptedStatus;
    g_commandEnded = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RequestStop()
{
    g_bStopRequested = true;
}

bool StopRequested()
{
    return g_bStopRequested;
}

void CommandEnded()
{
    if (g_commandEnded)
        ::SetEvent(g_commandEnded);
}
