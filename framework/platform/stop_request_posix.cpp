#include "framework/platform/stop_request.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "framework/platform/atomic_file.h"

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
std::atomic<bool> g_bStopRequested{false};
// Set before the handler is installed, and only read after.
int g_nInterruptedStatus = 0;

void OnStopSignal(int)
{
    if (!g_bStopRequested.exchange(true))
        return;
    CAtomicFile::RemoveTemporaryFilesNow();
    ::_exit(g_nInterruptedStatus);
}

}  // namespace

void HandleStopRequests(int interruptedStatus)
{
    g_nInterruptedStatus = interruptedStatus;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // Reads and writes under way go on rather than fail.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // A write into a pipe whose reader has gone then fails with EPIPE, and
    // Print asks to stop, instead of the process ending in the middle of a save.
    ::signal(SIGPIPE, SIG_IGN);
}

void RequestStop()
{
    g_bStopRequested = true;
}

bool StopRequested()
{
    return g_bStopRequested;
}

void CommandEnded() {}
