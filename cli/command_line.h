#pragma once

#include <string>
#include <vector>

// Parses the arguments (UTF-8 on Windows, bytes elsewhere; the program's name
// left out), runs the command they name and returns the exit status.
int RunCommandLine(std::vector<std::string> arguments);
