#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/ansi_string.h"
#include "framework/file.h"

// The bytes of one model file: an owned buffer of exactly size bytes, null
// when size is 0. Models are below 2 GB.
struct ModelBytes {
    std::unique_ptr<char[]> data;
    std::int32_t size = 0;
};

// Reads the whole file from its start. A file of 2 GB or more is refused
// (CModelFormatException) before any memory is taken; no memory for the buffer
// is CMemoryException; a file that delivers fewer bytes than its length is
// endOfFile naming the file.
ModelBytes ReadModelFile(CFile& file);
// The same for bytes held in memory; fileName names them in a refusal.
ModelBytes CopyModelBytes(std::string_view bytes, const CString& fileName);
// A buffer for size bytes, or CMemoryException.
std::unique_ptr<char[]> AllocateModelBuffer(std::int32_t size);
// size checked against the 2 GB limit, or CModelFormatException (tooLarge)
// whose message says what the size is.
std::int32_t CheckedModelSize(std::uint64_t size, const CString& fileName, const char* what);
