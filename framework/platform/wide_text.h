#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>

// Text between a code page (CP_ACP, CP_UTF8, 1251...) and the system's wide
// characters. Bytes that stand for no character become U+FFFD, and
// characters that the code page cannot hold its default character.
std::wstring WideText(unsigned codePage, std::string_view text);
std::string NarrowText(unsigned codePage, std::wstring_view text);
#endif
