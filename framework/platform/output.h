#pragma once

#include <string_view>

// Where the command line prints: standard output and standard error. A text
// is bytes; on a Windows console it is taken as UTF-8 and written in wide
// characters, so that every name shows as it is. Each text goes out at once;
// one that finds the stream's reader gone (a closed pipe) asks the command to
// stop (RequestStop), as Ctrl-C does, and is lost.
enum class Stream { out, err };

void Print(Stream stream, std::string_view text);
// Whether the stream is a terminal (on Windows a console) that the user watches.
bool IsTerminal(Stream stream);
// Whether the stream is a Windows console, which takes wide characters.
bool IsWideConsole(Stream stream);
