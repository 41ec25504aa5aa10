#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/platform/lead_bytes.h"

// What a replacement does to each path: its new text, or nothing when the
// path stays as it is.
class CPathRewrite {
public:
    virtual ~CPathRewrite() = default;
    virtual std::optional<std::string> Rewrite(std::string_view path) const = 0;

protected:
    CPathRewrite() = default;
    CPathRewrite(const CPathRewrite&) = default;
    CPathRewrite& operator=(const CPathRewrite&) = default;
};

// Every occurrence of source becomes target, by the dialog's search and
// replace rules: case-sensitive bytes, leftmost first, no overlaps, the
// inserted text not searched again, characters of a code page with lead
// bytes taken whole. An empty source changes nothing.
class CSubstringRewrite : public CPathRewrite {
public:
    CSubstringRewrite(std::string_view source, std::string_view target, const CLeadByteSet& leadBytes)
        : m_source(source), m_target(target), m_leadBytes(leadBytes)
    {
    }
    std::optional<std::string> Rewrite(std::string_view path) const override;

private:
    std::string m_source;
    std::string m_target;
    CLeadByteSet m_leadBytes;
};
