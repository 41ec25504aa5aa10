/*
 * Turns wmain's wide arguments into UTF-8 strings, skipping argv[0], the program's name.
 */
#include "framework/platform/program_arguments.h"

#include <windows.h>

#include "framework/platform/wide_text.h"

std::vector<std::string> ProgramArguments(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(NarrowText(CP_UTF8, argv[i]));
    return arguments;
}
