#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/lead_bytes.h"
#include "model/path_kind.h"
#include "model/path_occurrence.h"

class CModelImage;

// Where a path first becomes too long for the fixed-size field that holds it.
struct OverLongPlace {
    PathStorage storage;      // textureField or nameField
    std::uint32_t offset;     // of the field in the image
    std::uint32_t lod;
    std::size_t face;         // for a texture
    std::string name;         // for a proxy: the selection's name as the model holds it
    std::size_t length;       // what the field's text would become
};

// A distinct path of one kind that a replacement changes, byte for byte.
struct PathChange {
    PathKind kind;
    std::string path;     // as the model holds it (of a proxy, the path part of its name)
    std::string newPath;
    std::size_t count = 0;  // the faces, or the selections of a proxy, that hold it
    std::optional<OverLongPlace> overLong;  // its first place where newPath does not fit
};

// What replacing source by target in the paths of the given kinds changes
// in one image, planned before any byte is written. The search and replace
// rules are those of the dialog's substitution, with no length limit but that
// of the fixed-size SP3X fields. The image must stay as it is until the plan
// is carried out (CModelImage::ReplacePaths) or dropped.
class CPathReplacement {
public:
    CPathReplacement(const CModelImage& image, PathKinds kinds, std::string_view source, std::string_view target,
                     const CLeadByteSet& leadBytes);
    CPathReplacement(const CPathReplacement&) = delete;
    CPathReplacement& operator=(const CPathReplacement&) = delete;

    // Each changed path once, by kind (texture, material, proxy), each kind in
    // the order of the paths' first places in the file.
    const std::vector<PathChange>& Changes() const { return m_changes; }
    // The change whose over-long place comes first in the file, or null.
    const PathChange* FirstOverLong() const;
    // The paths changed in all: per face its texture and its material.
    std::size_t ChangedCount() const;
    // The faces whose texture or material changes, each once.
    std::size_t FacesChanged() const { return m_facesChanged; }
    // The proxy selections whose path changes.
    std::size_t SelectionsChanged() const { return m_selectionsChanged; }
    // How many bytes the image grows (or, below 0, shrinks) by.
    std::int64_t SizeChange() const { return m_sizeChange; }

    PathKinds Kinds() const { return m_kinds; }
    std::string_view Source() const { return m_source; }
    std::string_view Target() const { return m_target; }
    const CLeadByteSet& LeadBytes() const { return m_leadBytes; }

    // Finds the changes of occurrences met in file order, quickly where a run
    // of faces holds one path. It holds no view of the image's bytes past a
    // changed occurrence, so the image may be edited in place as it goes.
    class CFinder {
    public:
        explicit CFinder(const CPathReplacement& plan) : m_plan(plan) {}
        // The change of the occurrence's path, or null when it stays.
        const PathChange* ChangeOf(const PathOccurrence& occurrence);

    private:
        const CPathReplacement& m_plan;
        std::array<std::string_view, kAllPathKinds.size()> m_recentPath{};  // by kind
        std::array<const PathChange*, kAllPathKinds.size()> m_recentChange{};
    };

private:
    static constexpr std::size_t kUnchanged = static_cast<std::size_t>(-1);
    using Lookup = std::unordered_map<std::string_view, std::size_t>;

    void Add(const PathOccurrence& occurrence);
    std::size_t ChangeIndexOf(const PathOccurrence& occurrence);
    void CountChanged(const PathOccurrence& occurrence);
    void NoteOverLong(std::size_t change, const PathOccurrence& occurrence);
    void IndexChanges();

    PathKinds m_kinds;
    std::string m_source;
    std::string m_target;
    CLeadByteSet m_leadBytes;
    std::vector<PathChange> m_changes;
    // By kind, a path's index in m_changes, or kUnchanged: while planning
    // keyed by the image's bytes, afterwards by the changes' own paths.
    std::array<Lookup, kAllPathKinds.size()> m_lookup;
    std::array<std::string_view, kAllPathKinds.size()> m_recentPath{};  // while planning, by kind
    std::array<std::size_t, kAllPathKinds.size()> m_recentChange;
    std::int64_t m_sizeChange = 0;
    std::size_t m_facesChanged = 0;
    std::size_t m_selectionsChanged = 0;
    // The face counted last: a face's texture and material come one after the other.
    std::optional<std::pair<std::uint32_t, std::size_t>> m_lastFaceChanged;
};
