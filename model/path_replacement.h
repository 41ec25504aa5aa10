#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/platform/lead_bytes.h"
#include "model/path_kind.h"
#include "model/path_rewrite.h"
#include "model/path_slot.h"

class CPathDocument;

// A distinct path of one kind that a replacement changes, byte for byte.
struct PathChange {
    PathKind kind;
    std::string path;     // as the file holds it (of a proxy, the path part of its name)
    std::string newPath;
    std::size_t count = 0;  // the slots that hold it
};

// Where a new text cannot be stored: the first such slot in the file.
struct SlotRefusal {
    enum Reason {
        tooLong,        // more than the fixed-size field holds
        quoteOrBreak,   // a new quote or a line break, which a quoted text or a line is not to take
        // The file would grow past an offset that it keeps past its end,
        // which would then point into it: limit is that offset, length the
        // new size, and slot the first that grows.
        offsetWouldPointIn,
    };
    Reason reason;
    std::size_t slot;          // its index among the document's slots
    PathChange change;         // what its path would become
    std::string stored;        // the slot's stored text as it is (a proxy's whole selection name)
    std::size_t length;        // what the stored text would become, in bytes
    std::size_t limit;         // what the field holds, for tooLong
};

// What rewriting the paths of the given kinds changes in one document,
// planned before any byte is written. The only limits are those of the
// storage: the fixed-size SP3X fields, quoted texts, which take neither a new
// quote nor a line break, and lines, which take no line break. The document
// must stay as it is until the plan is carried out
// (CPathDocument::ReplaceAllOrNothing) or dropped.
class CPathReplacement {
public:
    CPathReplacement(const CPathDocument& document, PathKinds kinds, const CPathRewrite& rewrite);
    // Replacing source by target, as the dialog's substitution does.
    CPathReplacement(const CPathDocument& document, PathKinds kinds, std::string_view source, std::string_view target,
                     const CLeadByteSet& leadBytes);
    CPathReplacement(const CPathReplacement&) = delete;
    CPathReplacement& operator=(const CPathReplacement&) = delete;

    // Each changed path once, by kind, each kind in the order of the paths'
    // first places in the file.
    const std::vector<PathChange>& Changes() const { return m_changes; }
    // The first slot whose new text cannot be stored, if there is one.
    const std::optional<SlotRefusal>& FirstRefusal() const { return m_refusal; }
    // The slots whose path changes.
    std::size_t ChangedCount() const;
    // The places (a model's faces, a config's entries) whose paths change,
    // each once, proxies aside.
    std::size_t PlacesChanged() const { return m_nPlacesChanged; }
    // The proxy selections whose path changes.
    std::size_t SelectionsChanged() const { return m_nSelectionsChanged; }
    // How many bytes the image grows (or, below 0, shrinks) by.
    std::int64_t SizeChange() const { return m_sizeChange; }

    PathKinds Kinds() const { return m_kinds; }

    // Finds the changes of paths met in file order, quickly where a run of
    // slots holds one path. It holds no view of the image's bytes past a
    // changed path, so the image may be edited in place as it goes.
    class CFinder {
    public:
        explicit CFinder(const CPathReplacement& plan) : m_plan(plan) {}
        // The change of a slot's path, or null when it stays.
        const PathChange* ChangeOf(PathKind kind, std::string_view path);

    private:
        const CPathReplacement& m_plan;
        std::array<std::string_view, kAllPathKinds.size()> m_recentPath{};  // by kind
        std::array<const PathChange*, kAllPathKinds.size()> m_recentChange{};
    };

private:
    static constexpr std::size_t kUnchanged = static_cast<std::size_t>(-1);
    using Lookup = std::unordered_map<std::string_view, std::size_t>;

    void Add(std::size_t index, const PathSlot& slot, const SlotText& text, const CPathRewrite& rewrite);
    std::size_t ChangeIndexOf(PathKind kind, std::string_view path, const CPathRewrite& rewrite);
    void CountChanged(std::size_t index, const PathSlot& slot);
    void NoteRefusal(std::size_t index, const PathSlot& slot, const SlotText& text, const PathChange& change);
    void IndexChanges();
    void NoteOffsetsPastTheEnd(const CPathDocument& document);

    PathKinds m_kinds;
    std::vector<PathChange> m_changes;
    // By kind, a path's index in m_changes, or kUnchanged: while planning
    // keyed by the image's bytes, afterwards by the changes' own paths.
    std::array<Lookup, kAllPathKinds.size()> m_lookup;
    std::array<std::string_view, kAllPathKinds.size()> m_recentPath{};  // while planning, by kind
    std::array<std::size_t, kAllPathKinds.size()> m_recentChange;
    std::optional<SlotRefusal> m_refusal;
    std::int64_t m_sizeChange = 0;
    std::size_t m_nPlacesChanged = 0;
    std::size_t m_nSelectionsChanged = 0;
    std::size_t m_lastChangedSlot = kUnchanged;
    std::size_t m_firstGrowingSlot = kUnchanged;
};
