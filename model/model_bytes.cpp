#include "model/model_bytes.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "model/model_format_exception.h"

std::int32_t CheckedModelSize(std::uint64_t size, const CString& fileName, const char* what)
{
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        throw CModelFormatException(CModelFormatException::tooLarge, fileName,
                                    std::string(what) + " " + std::to_string(size) +
                                        " bytes, and this tool takes models below 2 GB only");
    }
    return static_cast<std::int32_t>(size);
}

std::unique_ptr<char[]> AllocateModelBuffer(std::int32_t size)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!buffer)
        AfxThrowMemoryException();
    return buffer;
}

ModelBytes ReadModelFile(CFile& file)
{
    const std::uint64_t length = file.Seek(0, CFile::end);
    file.Seek(0, CFile::begin);
    if (length == 0)
        return {};
    const std::int32_t size = CheckedModelSize(length, file.GetFilePath(), "is too large to be a model:");
    ModelBytes bytes{AllocateModelBuffer(size), size};
    const auto wanted = static_cast<std::uint32_t>(size);
    if (file.Read(bytes.data.get(), wanted) != wanted)
        AfxThrowFileException(CFileException::endOfFile, -1, file.GetFilePath());
    return bytes;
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
