#include "cli_runner.h"

namespace test {

std::optional<std::string> CliProcess::ReadErrorLine()
{
    std::size_t end;
    while ((end = m_pending.find('\n')) == std::string::npos) {
        if (!ReadMore())
            return std::nullopt;
    }
    std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace test
