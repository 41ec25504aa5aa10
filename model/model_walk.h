#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/platform/ansi_string.h"
#include "framework/platform/mem_file.h"
#include "model/distinct_texts.h"
#include "model/load_rules.h"
#include "model/model_bytes.h"
#include "model/model_layout.h"
#include "model/path_slot.h"
#include "model/slot_list.h"

// What a walk finds in an image: the slots of its paths in file order, its
// levels of detail, and the distinct paths of the kinds it was asked to
// gather.
struct ModelIndex {
    CSlotList slots;
    ModelLayout layout;
    DistinctPathLists distinct;
};

// Steps through the structure of a model image from face to face and from
// tag to tag, walking each level of detail by its signature: P3DM as the later
// generation, anything else as OFP's SP3X. It reads only the counts, sizes and
// strings it needs and stops with CModelFormatException (damaged) where the
// structure leaves the image, runs backwards or breaks the format's rules, so
// it always ends. Identifying by signatures, it first refuses what is not an
// MLOD model, naming it for what it is (see ModelIdentification). Asked to,
// it gathers the distinct paths of some kinds as it meets them, while their
// bytes are still in the processor's caches, so that listing them costs no
// second pass over the image.
class CModelWalk {
public:
    // A walk of an image that is filled already, or that feed fills as the walk needs it.
    CModelWalk(char* data, std::int32_t size, CString fileName,
               ModelIdentification identification = ModelIdentification::none, CImageFeed* feed = nullptr,
               PathKinds gathered = {});
    CModelWalk(const CModelWalk&) = delete;
    CModelWalk& operator=(const CModelWalk&) = delete;

    ModelIndex Run();

private:
    void IdentifyFile();
    void WalkLod(std::uint32_t lod);
    std::size_t IndexSp3xFaces(std::uint32_t lod, std::int32_t faceCount);
    void SkipSp3xTags(std::uint32_t lod);
    std::size_t IndexP3dmFaces(std::uint32_t lod, std::int32_t faceCount);
    void SkipP3dmTags(std::uint32_t lod);
    void ExpectTagg(std::uint32_t lod);
    void NoteProxy(std::uint64_t nameOffset, std::string_view name, SlotStorage storage);
    void Gather(PathKind kind, std::string_view path)
    {
        if (m_gathered.Has(kind))
            m_distinct[kind].Add(path);
    }

    // what() names the record for the message of a failure; it runs only then.
    template <class Describe> void ReadRecord(void* record, std::uint32_t size, Describe what);
    template <class Describe>
    void SkipForward(std::int64_t distance, std::uint64_t recordOffset, Describe what);
    template <class Describe> std::uint64_t PastString(std::uint64_t offset, Describe what);
    // Makes the bytes before end readable; end lies inside the image.
    void Need(std::uint64_t end)
    {
        if (end > m_filled)
            m_filled = m_feed->FillThrough(end);
    }
    template <class Describe> std::string_view TerminatedString(Describe what);
    std::uint64_t Position() const { return m_view.GetPosition(); }
    std::uint64_t Remaining() const { return static_cast<std::uint64_t>(m_size) - Position(); }
    [[noreturn]] void Fail(const std::string& problem, std::uint64_t offset) const;

    char* m_data;
    std::int32_t m_size;
    CString m_fileName;
    CMemFile m_view;
    bool m_bIdentify;
    CImageFeed* m_feed;
    std::uint64_t m_filled;  // the bytes of the image that can be read
    ModelIndex m_index;
    PathKinds m_gathered;
    ByPathKind<CDistinctTexts> m_distinct;
};
