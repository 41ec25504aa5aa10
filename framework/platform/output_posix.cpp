/*
 * Prints through the C streams on POSIX; no stream here is a wide console.
 */
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "framework/platform/output.h"
#include "framework/platform/stop_request.h"

namespace {

FILE* FileOf(Stream stream)
{
    return stream == Stream::out ? stdout : stderr;
}

}  // namespace

void Print(Stream stream, std::string_view text)
{
    FILE* file = FileOf(stream);
    // Each text is flushed so that it goes out at once. Only EPIPE, which comes back when SIGPIPE
    // is ignored, turns a failure into RequestStop; other failures are dropped.
    if ((std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) && errno == EPIPE)
        RequestStop();
}

bool IsTerminal(Stream stream)
{
    return ::isatty(::fileno(FileOf(stream))) != 0;
}

bool IsWideConsole(Stream)
{
    return false;
}
