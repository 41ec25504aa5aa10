// veltrane-cli: lists and rewrites the texture paths of MLOD models.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "framework/platform/stop_request.h"
#ifdef _WIN32
#include "framework/platform/wide_text.h"
#include <windows.h>
#endif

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
// The arguments as the system's wide characters, so that any file name
// works under any ANSI code page; carried on as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(NarrowText(CP_UTF8, argv[i]));
    return RunTool(std::move(arguments));
}
#else
int main(int argc, char** argv)
{
    return RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
