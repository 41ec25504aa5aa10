#pragma once

#include <cstdint>

#include "framework/platform/ansi_string.h"
#include "framework/platform/file.h"
#include "model/config_layout.h"
#include "model/model_bytes.h"
#include "model/path_document.h"

class CPathReplacement;

// The kinds of path that a material holds.
inline constexpr PathKinds kMaterialPathKinds = {PathKind::texture, PathKind::surface};

// A file in the game's config grammar (a material, .rvmat), text or
// rapified, held as one byte image with the slots of its paths in file order
// and the place of each. Edits go into the image by splicing; a rapified
// file's offsets move along. Write saves the image byte for byte.
class CConfigFile {
public:
    CConfigFile() = default;
    CConfigFile(const CConfigFile&) = delete;
    CConfigFile& operator=(const CConfigFile&) = delete;

    // Replaces the file held by the whole content of file, or by bytes read
    // already (fileName names them in a refusal), walking it in the form it
    // begins with. A refusal (damage, no memory) leaves what was held.
    void Load(CFile& file, ConfigPaths paths);
    void Load(ModelBytes bytes, const CString& fileName, ConfigPaths paths);
    void Write(CFile& file) const { m_document.Write(file); }

    // Carries out a replacement planned on Document(), all or nothing: false,
    // with nothing written, when a new text cannot be stored. Raises
    // CModelFormatException (tooLarge) when the image would reach 2 GB.
    bool ReplaceAllOrNothing(const CPathReplacement& plan) { return m_document.ReplaceAllOrNothing(plan); }

    const CPathDocument& Document() const { return m_document; }
    const ConfigLayout& Layout() const { return m_layout; }
    const ConfigPlace& PlaceOf(std::size_t slot) const { return m_layout.places[slot]; }

private:
    CPathDocument m_document;
    ConfigLayout m_layout;
};
