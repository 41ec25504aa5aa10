#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

// Gathers each non-empty text once, byte for byte, in the order in which
// the texts are first added. The texts must outlive the gathering.
class CDistinctTexts {
public:
    void Add(std::string_view text)
    {
        // Faces of one path usually follow each other, so the last text is checked first.
        if (text.empty() || text == m_lastText)
            return;
        m_lastText = text;
        if (m_seen.insert(text).second)
            m_texts.push_back(text);
    }
    std::vector<std::string_view> Take() { return std::move(m_texts); }

private:
    std::unordered_set<std::string_view> m_seen;
    std::vector<std::string_view> m_texts;
    std::string_view m_lastText;
};
