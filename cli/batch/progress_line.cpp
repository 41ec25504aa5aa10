#include "cli/batch/progress_line.h"

#include "framework/platform/output.h"

namespace {

constexpr std::size_t kLineWidth = 79;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// The line for the current model, keeping the end of a path that is too long.
std::string ProgressText(std::size_t done, std::size_t total, const std::string& path)
{
    std::string text = "[";
    text.append(std::to_string(done)).append("/").append(std::to_string(total)).append("] ");
    const std::size_t room = kLineWidth > text.size() + 3 ? kLineWidth - text.size() : 3;
    if (path.size() <= room)
        return text += path;
    return text.append("...").append(path, path.size() - (room - 3));
}

}  // namespace

void CProgressLine::Show(std::size_t done, std::size_t total, const std::string& path)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_bEnabled || now - m_lastDrawn < kRedrawInterval)
        return;
    m_lastDrawn = now;
    Draw(ProgressText(done, total, path));
}

void CProgressLine::Clear()
{
    if (m_nShownWidth == 0)
        return;
    Print(Stream::err, std::string(1, '\r').append(m_nShownWidth, ' ').append("\r"));
    m_nShownWidth = 0;
}

void CProgressLine::Draw(const std::string& line)
{
    // Spaces wipe what is left of a longer line before.
    const std::size_t padding = m_nShownWidth > line.size() ? m_nShownWidth - line.size() : 0;
    Print(Stream::err, std::string(1, '\r').append(line).append(padding, ' '));
    m_nShownWidth = line.size() + padding;
}
