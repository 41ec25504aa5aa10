#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/platform/code_page.h"
#include "framework/platform/output.h"

// What veltrane-cli prints is bytes: file names as FilePathText gives them,
// the tool's own words, and model texts as ModelText makes them for the
// stream. Model texts (texture paths) are printed as their bytes, unless the
// user named their code page or, on Windows, the stream is a console; then
// they are converted from codePage to UTF-8.
void SetModelTextCodePage(std::optional<CCodePage> codePage, bool named);
std::string ModelText(Stream stream, std::string_view bytes);
