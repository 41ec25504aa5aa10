#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A selection named "proxy:<path>.<index>" places the model at <path>
// ("proxy:" in any letter case, <index> one or more digits). ProxyPathPart
// tells where the path lies in such a name, and nothing for any other name.
struct ProxyPathSpan {
    std::size_t start;   // always the length of "proxy:"
    std::size_t length;  // up to the dot before the index
};

std::optional<ProxyPathSpan> ProxyPathPart(std::string_view name);
