#pragma once

#include "framework/platform/ansi_string.h"
#include "framework/platform/file.h"
#include "model/model_bytes.h"
#include "model/path_document.h"

class CPathReplacement;

// An addon's $PBOPREFIX$ file: its first line is the addon's path in the
// game (its prefix), also written "prefix=..."; a UTF-8 byte-order mark and
// spaces around it aside. Further lines (version=...) may follow. The prefix
// is the one slot, of kind prefix; an edit changes only its bytes, and the
// line ending and every other line stay.
class CPrefixFile {
public:
    CPrefixFile() = default;
    CPrefixFile(const CPrefixFile&) = delete;
    CPrefixFile& operator=(const CPrefixFile&) = delete;

    void Load(CFile& file);
    void Load(ModelBytes bytes);
    void Write(CFile& file) const { m_document.Write(file); }
    bool ReplaceAllOrNothing(const CPathReplacement& plan) { return m_document.ReplaceAllOrNothing(plan); }

    const CPathDocument& Document() const { return m_document; }
    // The prefix as the file gives it; empty when it gives none.
    std::string_view Prefix() const;

private:
    CPathDocument m_document;
};
