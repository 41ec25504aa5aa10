// veltrane-cli: lists and rewrites the texture paths of MLOD models.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "framework/platform/program_arguments.h"
#include "framework/platform/stop_request.h"

namespace {

int RunTool(std::vector<std::string> arguments)
{
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails with EFBIG, reported as a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    HandleStopRequests(kInterrupted);
    const int status = RunCommandLine(std::move(arguments));
    CommandEnded();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("veltrane-cli: the output could not be written\n", stderr);
        return status == kAllDone ? kSomeFailed : status;
    }
    return status;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
#else
int main(int argc, char** argv)
#endif
{
    return RunTool(ProgramArguments(argc, argv));
}
