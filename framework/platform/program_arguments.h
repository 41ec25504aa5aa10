#pragma once

#include <string>
#include <vector>

// The characters of the arguments that the program starts with: on Windows
// the system's wide characters (the program starts at wmain), so that any
// file name works under any ANSI code page; bytes elsewhere.
#ifdef _WIN32
using ArgumentChar = wchar_t;
#else
using ArgumentChar = char;
#endif

// The program's arguments after its name: UTF-8 on Windows, the bytes as
// they came elsewhere.
std::vector<std::string> ProgramArguments(int argc, ArgumentChar** argv);
