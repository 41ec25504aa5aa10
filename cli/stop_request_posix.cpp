#include "cli/stop_request.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "cli/exit_status.h"
#include "framework/atomic_file.h"

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
std::atomic<bool> g_bStopRequested{false};

void OnStopSignal(int)
{
    if (!g_bStopRequested.exchange(true))
        return;
    CAtomicFile::RemoveTemporaryFilesNow();
    ::_exit(kInterrupted);
}

}  // namespace

void HandleStopRequests()
{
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
