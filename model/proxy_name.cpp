/*
 * Recognizes proxy selection names by a "proxy:" start in any case and a trailing dot and digits,
 * and reports the span of the path between them.
 */
#include "model/proxy_name.h"

#include "model/ascii_case.h"

namespace {

constexpr std::string_view kPrefix = "proxy:";

// Letters in any case; every other byte exactly.
bool StartsWithPrefix(std::string_view name)
{
    if (name.size() < kPrefix.size())
        return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        if (LowerAscii(name[i]) != kPrefix[i])
            return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<ProxyPathSpan> ProxyPathPart(std::string_view name)
{
    if (!StartsWithPrefix(name))
        return std::nullopt;
    std::size_t index = name.size();
    // Steps back over the trailing digits: for "proxy:a\b.01" index stops at 10, name[9] is the
    // dot, and the span is start 6, length 3.
    while (index > kPrefix.size() && IsDigit(name[index - 1]))
        --index;
    const bool hasIndex = index < name.size();
    if (!hasIndex || index == kPrefix.size() || name[index - 1] != '.')
        return std::nullopt;
    return ProxyPathSpan{kPrefix.size(), index - 1 - kPrefix.size()};
}
