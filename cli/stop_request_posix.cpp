#include "cli/stop_request.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "cli/exit_status.h"
#include "framework/atomic_file.h"

namespace {

std::atomic<bool> g_bStopRequested{false};

// The signals are taken by a thread of their own, not by a handler, so that
// ending at once may remove the temporary files, which takes a lock. The
// first asks to stop, a second ends the process.
void TakeStopSignals(sigset_t signals)
{
    for (;;) {
        int signal = 0;
        if (::sigwait(&signals, &signal) != 0)
            continue;
        if (!g_bStopRequested.exchange(true))
            continue;
        CAtomicFile::RemoveTemporaryFilesNow();
        ::_exit(kInterrupted);
    }
}

}  // namespace

// Called before any other thread starts, so that every thread leaves the
// signals to the one that waits for them.
void HandleStopRequests()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(TakeStopSignals, signals).detach();
}

bool StopRequested()
{
    return g_bStopRequested;
}

void CommandEnded() {}
