#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/platform/ansi_string.h"
#include "framework/platform/file.h"

// The bytes of one model file: an owned buffer of exactly size bytes, null
// when size is 0. Models are below 2 GB.
struct ModelBytes {
    std::unique_ptr<char[]> data;
    std::int32_t size = 0;
};

// Fills an image while a walk goes over it, so that the walk reads each part
// of the file while it is still in the processor's caches.
class CImageFeed {
public:
    virtual ~CImageFeed() = default;
    // Fills the image at least up to end, which lies inside it; returns how
    // far it is filled now.
    virtual std::uint64_t FillThrough(std::uint64_t end) = 0;
};

// Reads a model file from its start into a buffer of the file's size, piece
// by piece as a walk asks. A file that delivers fewer bytes than its length
// is endOfFile naming the file.
class CModelFileFeed : public CImageFeed {
public:
    CModelFileFeed(CFile& file, char* data, std::uint64_t size) : m_file(file), m_data(data), m_size(size) {}
    std::uint64_t FillThrough(std::uint64_t end) override;

private:
    CFile& m_file;
    char* m_data;
    std::uint64_t m_size;
    std::uint64_t m_filled = 0;
};

// The length of file, checked against the 2 GB limit (CModelFormatException,
// tooLarge), with the file's position back at its start.
std::int32_t ModelFileSize(CFile& file);
// A copy of bytes held in memory; fileName names them in a refusal.
ModelBytes CopyModelBytes(std::string_view bytes, const CString& fileName);
// A buffer for size bytes, or CMemoryException.
std::unique_ptr<char[]> AllocateModelBuffer(std::int32_t size);
// size checked against the 2 GB limit, or CModelFormatException (tooLarge)
// whose message says what the size is.
std::int32_t CheckedModelSize(std::uint64_t size, const CString& fileName, const char* what);
