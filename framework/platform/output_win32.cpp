/*
 * Prints on Windows: to a console through WriteConsoleW in wide characters, and to anything else,
 * such as a file or a pipe, through the C streams as raw bytes.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include "framework/platform/output.h"
#include "framework/platform/stop_request.h"
#include "framework/platform/wide_text.h"

namespace {

FILE* FileOf(Stream stream)
{
    return stream == Stream::out ? stdout : stderr;
}

HANDLE HandleOf(Stream stream)
{
    return ::GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(Stream stream)
{
    DWORD mode = 0;
    return ::GetConsoleMode(HandleOf(stream), &mode) != 0;
}

}  // namespace

void Print(Stream stream, std::string_view text)
{
    if (!IsWideConsole(stream)) {
        // The C library leaves the system's error of a failed write in _doserrno.
        FILE* file = FileOf(stream);
        // A reader that has gone shows as ERROR_NO_DATA or ERROR_BROKEN_PIPE; any other failure is
        // ignored.
        if ((std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) &&
            (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE))
            RequestStop();
        return;
    }
    // What went out through the C library before must come first.
    std::fflush(FileOf(stream));
    const std::wstring wide = WideText(CP_UTF8, text);
    // Written in pieces of at most 8192 wide characters. A refused write, or one that writes
    // nothing, drops the rest of the text without a stop request.
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!::WriteConsoleW(HandleOf(stream), wide.data() + done, piece, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

// Only a console counts as a terminal, so a stream redirected to a file or a pipe gives false.
bool IsTerminal(Stream stream)
{
    return IsWideConsole(stream);
}

bool IsWideConsole(Stream stream)
{
    // Each stream's answer is found on the first call and kept for the whole process.
    static const bool out = IsConsole(Stream::out);
    static const bool err = IsConsole(Stream::err);
    return stream == Stream::out ? out : err;
}
