/*
 * Writes each text's bytes unchanged to stdout or stderr; isatty tells terminals, and no stream is
 * a wide console.
 */
#include <cstdio>
#include <unistd.h>

#include "cli/output.h"

namespace {

FILE* FileOf(Stream stream)
{
    return stream == Stream::out ? stdout : stderr;
}

}  // namespace

void Print(Stream stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), FileOf(stream));
}

bool IsTerminal(Stream stream)
{
    return ::isatty(::fileno(FileOf(stream))) != 0;
}

bool IsWideConsole(Stream)
{
    return false;
}
