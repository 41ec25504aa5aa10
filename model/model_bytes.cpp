/*
 * Turns a model file or bytes in memory into one owned buffer within the 2 GB limit. Every size
 * passes CheckedModelSize before AllocateModelBuffer takes memory for it. CModelFileFeed then
 * fills that buffer from the file in pieces as a walk asks, while CopyModelBytes copies bytes in
 * memory in one step.
 */
#include "model/model_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "model/model_format_exception.h"

std::int32_t CheckedModelSize(std::uint64_t size, const CString& fileName, const char* what)
{
    // The limit is INT32_MAX: 2147483647 bytes pass, 2147483648 fail with "... 2147483648 bytes,
    // and this tool takes models below 2 GB only".
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        throw CModelFormatException(CModelFormatException::tooLarge, fileName,
                                    std::string(what) + " " + std::to_string(size) +
                                        " bytes, and this tool takes models below 2 GB only");
    }
    return static_cast<std::int32_t>(size);
}

std::unique_ptr<char[]> AllocateModelBuffer(std::int32_t size)
{
    // nothrow new gives null on failure, which becomes the framework's memory exception instead of
    // std::bad_alloc.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!buffer)
        AfxThrowMemoryException();
    return buffer;
}

std::int32_t ModelFileSize(CFile& file)
{
    const std::uint64_t length = file.Seek(0, CFile::end);
    // Seeking to the end gave the length; the seek back to 0 is where a CModelFileFeed starts
    // reading.
    file.Seek(0, CFile::begin);
    return CheckedModelSize(length, file.GetFilePath(), "is too large to be a model:");
}

std::uint64_t CModelFileFeed::FillThrough(std::uint64_t end)
{
    // Pieces of half a megabyte stay in the caches until the walk has read them.
    constexpr std::uint64_t kPiece = 512 * 1024;
    // Reads at least one piece beyond what is filled, more when end lies further, never past
    // m_size. With 1 MB filled and end at 1.2 MB, the target is 1.5 MB.
    const std::uint64_t target = std::min(m_size, std::max(end, m_filled + kPiece));
    const auto wanted = static_cast<std::uint32_t>(target - m_filled);
    if (m_file.Read(m_data + m_filled, wanted) != wanted)
        AfxThrowFileException(CFileException::endOfFile, -1, m_file.GetFilePath());
    m_filled = target;
    return m_filled;
}

ModelBytes CopyModelBytes(std::string_view bytes, const CString& fileName)
{
    if (bytes.empty())
        return {};
    const std::int32_t size = CheckedModelSize(bytes.size(), fileName, "is too large to be a model:");
    ModelBytes copy{AllocateModelBuffer(size), size};
    std::memcpy(copy.data.get(), bytes.data(), bytes.size());
    return copy;
}
