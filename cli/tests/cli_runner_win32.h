#pragma once

#include <string>
#include <vector>

#include "cli_runner.h"

namespace test {

// A Linux path as Windows programs under Wine name it, through drive Z:.
std::wstring WindowsPath(const std::string& path);

// Runs veltrane-cli with stdout and stderr on a console, and returns the
// console's text as UTF-8, a line per row without its trailing spaces.
std::string ConsoleOutput(const std::vector<std::string>& arguments);

}  // namespace test
