#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/platform/file.h"
#include "model/model_bytes.h"
#include "model/path_slot.h"
#include "model/slot_list.h"

class CPathReplacement;
class COffsetMoves;

// A file whose bytes hold paths: its byte image and the slots where its paths
// are stored, in file order, as the walker of its file type found them. Every
// edit goes through the slots, in place or by splicing the image, and leaves
// every other byte as it was; Write saves the image byte for byte. Files that
// hold offsets of their own parts (rapified configs) name where those offset
// fields lie, and a splice moves what they point at along. The distinct
// paths that the walker gathered hold until the first edit.
class CPathDocument {
public:
    CPathDocument() = default;
    // offsetFields: where the image holds 32-bit little-endian offsets into
    // itself, in ascending order; walked: the distinct paths the walker
    // gathered, if any.
    CPathDocument(ModelBytes bytes, CSlotList slots, std::vector<std::uint32_t> offsetFields = {},
                  DistinctPathLists walked = {})
        : m_bytes(std::move(bytes)), m_slots(std::move(slots)), m_offsetFields(std::move(offsetFields)),
          m_walked(std::move(walked))
    {
    }
    CPathDocument(CPathDocument&&) = default;
    CPathDocument& operator=(CPathDocument&&) = default;

    const char* Data() const { return m_bytes.data.get(); }
    // The bytes, for an edit in place: the distinct paths gathered by the
    // walker are dropped, as the edit may change them.
    char* BytesToEdit();
    std::int32_t Size() const { return m_bytes.size; }
    const CSlotList& Slots() const { return m_slots; }
    const std::vector<std::uint32_t>& OffsetFields() const { return m_offsetFields; }
    // The offset that the field at field holds.
    std::uint32_t OffsetAt(std::uint32_t field) const;

    SlotText TextOf(const PathSlot& slot) const;
    // Calls visit(index, slot, text) for each slot of the kinds, in file order.
    template <class Visit> void ForEachSlot(PathKinds kinds, Visit visit) const;
    // Each non-empty path of each of the kinds once, byte for byte, in file
    // order: as the walker gathered them, else all kinds in one pass over the
    // slots.
    ByPathKind<std::vector<std::string_view>> DistinctPaths(PathKinds kinds) const;
    // The same for one kind.
    std::vector<std::string_view> DistinctPaths(PathKind kind) const;

    // Carries out a replacement planned on this document, all or nothing:
    // false, with nothing written, when some new text cannot be stored.
    // anchors, offsets of the image that the caller keeps (none inside a
    // path), move with the bytes. Raises CModelFormatException (tooLarge)
    // when the image would reach 2 GB.
    bool ReplaceAllOrNothing(const CPathReplacement& plan, std::vector<std::uint32_t>* anchors = nullptr);

    // Writes the whole image at the file's position; writes nothing when empty.
    void Write(CFile& file) const;
    void Swap(CPathDocument& other) noexcept;

private:
    // Of a proxy's name, the path part.
    static std::string_view ProxyPath(std::string_view name);
    std::string_view QuotedText(std::uint32_t offset) const;
    std::string_view LineText(std::uint32_t offset) const;
    // The offsets that a splice moves: the offset fields, what they point at, and the caller's anchors.
    std::vector<std::uint32_t> OffsetsToMove(const std::vector<std::uint32_t>* anchors) const;
    void MoveOffsetFields(char* spliced, const COffsetMoves& moves);
    std::string_view UnescapedText(const PathSlot& slot, std::string_view stored) const;

    ModelBytes m_bytes;
    CSlotList m_slots;
    std::vector<std::uint32_t> m_offsetFields;
    DistinctPathLists m_walked;
    // The paths of quoted texts that hold "", read once, by the slot's offset.
    mutable std::unordered_map<std::uint32_t, std::string> m_unescaped;
};

// Offsets of an image that a splice moves: each offset that lies in no
// edited text moves by the change in length of the texts before it. They are
// named before the splice and learn where they went as the splice passes them.
class COffsetMoves {
public:
    explicit COffsetMoves(std::vector<std::uint32_t> offsets);
    // The splice has written everything before end: what lies there has moved by shift.
    void Passed(std::uint64_t end, std::int64_t shift);
    // Where an offset named at the start lies now.
    std::uint32_t NewOffset(std::uint32_t offset) const;

private:
    std::vector<std::uint32_t> m_old;  // ascending
    std::vector<std::uint32_t> m_new;
};

// Inline: every pass over a document's paths reads each slot's text.
inline SlotText CPathDocument::TextOf(const PathSlot& slot) const
{
    const char* at = Data() + slot.offset;
    std::string_view stored;
    switch (slot.storage) {
    case SlotStorage::textureField:
        stored = TextureFieldText(at);
        return {stored, stored};
    case SlotStorage::nameField:
        stored = std::string_view(at, strnlen(at, kTagNameFieldSize));
        break;
    case SlotStorage::terminated:
        stored = std::string_view(at);
        break;
    case SlotStorage::quoted:
        stored = QuotedText(slot.offset);
        return {stored, slot.escapedQuotes ? UnescapedText(slot, stored) : stored};
    case SlotStorage::line:
        stored = LineText(slot.offset);
        break;
    }
    return {stored, slot.kind == PathKind::proxy ? ProxyPath(stored) : stored};
}

template <class Visit>
void CPathDocument::ForEachSlot(PathKinds kinds, Visit visit) const
{
    std::size_t index = 0;
    for (const PathSlot& slot : m_slots) {
        if (kinds.Has(slot.kind))
            visit(index, slot, TextOf(slot));
        ++index;
    }
}
