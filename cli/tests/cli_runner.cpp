/*
 * Holds the platform-independent half of CliProcess: ReadLine cuts lines out of text that the
 * platform's ReadMore buffers in m_pending, and Result sorts whatever is left there into stdout or
 * stderr.
 */
#include "cli_runner.h"

namespace test {

std::optional<std::string> CliProcess::ReadLine()
{
    std::size_t end;
    while ((end = m_pending.find('\n')) == std::string::npos) {
        if (!ReadMore())
            return std::nullopt;
    }
    // For example, pending "ab\r\ncd" yields "ab" and keeps "cd" for the next call.
    std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

CliResult CliProcess::Result(int status, std::string fileText)
{
    std::string piped = std::move(m_pending);
    if (m_piped == Piped::out)
        return {status, std::move(piped), std::move(fileText)};
    return {status, std::move(fileText), std::move(piped)};
}

}  // namespace test
