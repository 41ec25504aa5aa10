#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/code_page.h"

// Where veltrane-cli prints. A text is bytes: file names as FilePathText
// gives them, the tool's own words, and model texts as ModelText makes them
// for the stream. On a Windows console a text is taken as UTF-8 and written
// in wide characters, so that every name shows as it is. Each text goes out
// at once; one that finds the stream's reader gone (a closed pipe) asks the
// command to stop, as Ctrl-C does, and is lost.
enum class Stream { out, err };

void Print(Stream stream, std::string_view text);
// Whether the stream is a terminal (on Windows a console) that the user watches.
bool IsTerminal(Stream stream);
// Whether the stream is a Windows console, which takes wide characters.
bool IsWideConsole(Stream stream);

// How model texts (texture paths) are printed: as their bytes, unless the
// user named their code page or, on Windows, the stream is a console; then
// they are converted from codePage to UTF-8.
void SetModelTextCodePage(std::optional<CCodePage> codePage, bool named);
std::string ModelText(Stream stream, std::string_view bytes);
