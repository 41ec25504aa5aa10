/*
 * Shared test helpers: a throwaway folder, whole-file reads, loading and saving a CModelImage
 * through CFile or from memory, views of an image with its path slots cut out or of its
 * texture-field texts, and running an action under a file-size limit. LoadFile and SaveFile throw
 * the CFileException that CFile::Open filled, so a test sees the exception the program would
 * raise. FieldTexts builds on FieldOffsets, which walks the document's slots in their stored
 * order.
 */
#include "test_support.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "model/texture_field.h"

namespace test {

TempDir::TempDir()
{
    // Draws random names until create_directory makes a new folder; it returns false for a name
    // that already exists, so a clash only costs another draw.
    std::random_device random;
    do
        m_path = std::filesystem::temp_directory_path() / ("veltrane-test-" + std::to_string(random()));
    while (!std::filesystem::create_directory(m_path));
}

TempDir::~TempDir()
{
    // The non-throwing overload is used because a destructor must not throw; a folder that is
    // already gone or still in use is left as it is.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads to end of file; a stream that failed to open yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void LoadFile(CModelImage& image, const std::string& path, ModelGenerations accepted)
{
    CFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error))
        throw error;
    image.Load(file, accepted);
    file.Close();
}

void LoadBytes(CModelImage& image, std::string_view bytes, ModelGenerations accepted, const CString& name)
{
    image.Load(CopyModelBytes(bytes, name), name, accepted);
}

std::string ImageBytes(const CModelImage& image)
{
    // A null or empty image gives an empty string rather than a string built from a null pointer.
    return image.Data() && image.Size() > 0 ? std::string(image.Data(), static_cast<std::size_t>(image.Size())) : std::string();
}

void SaveFile(const CModelImage& image, const std::string& path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error))
        throw error;
    image.Write(file);
    file.Close();
}

std::string BytesOutsidePaths(const CPathDocument& document)
{
    const std::string_view bytes(document.Data(), static_cast<std::size_t>(document.Size()));
    std::string outside;
    // copied is the end of the last slot taken out. For example, after a slot ending at 60, a slot
    // at offset 100 spanning 32 bytes adds bytes 60 to 99 and moves copied to 132.
    std::size_t copied = 0;
    document.ForEachSlot(PathKinds::All(), [&](std::size_t, const PathSlot& slot, const SlotText& text) {
        outside.append(bytes, copied, slot.offset - copied);
        copied = slot.offset + SlotSpan(slot, text);
    });
    // Appends the tail after the last slot, or the whole image when there are no slots.
    return outside.append(bytes, copied);
}

std::vector<std::size_t> FieldOffsets(const CModelImage& image)
{
    std::vector<std::size_t> offsets;
    for (const PathSlot& slot : image.Document().Slots()) {
        if (slot.storage == SlotStorage::textureField)
            offsets.push_back(slot.offset);
    }
    return offsets;
}

std::vector<std::string> FieldTexts(const CModelImage& image)
{
    std::vector<std::string> texts;
    for (const std::size_t offset : FieldOffsets(image))
        texts.emplace_back(TextureFieldText(image.Data() + offset));
    return texts;
}

#ifndef _WIN32
CFileException FileErrorUnderSizeLimit(std::uint64_t limit, const std::function<void()>& action)
{
    // SIGXFSZ is ignored first, so a write past the soft limit fails with an error instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Only the soft limit is lowered; the hard limit is left as it was, so the old values can be
    // put back.
    limited.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &limited);
    CFileException error;
    try {
        action();
    } catch (const CFileException& e) {
        error = e;
    }
    // The limit and the handler are restored after the action, whether it returned or threw a
    // CFileException.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return error;
}
#endif

namespace {

// Made absolute when the program starts, as the file dialogs of the Windows
// tests change the current folder (and with it, under Wine, the drive).
const std::filesystem::path g_sharedDir = std::filesystem::absolute(std::filesystem::path(VELTRANE_SOURCE_DIR) / ".." / "shared");

}  // namespace

std::filesystem::path RealFilesDir(std::string_view folder)
{
    const std::filesystem::path dir = g_sharedDir / folder;
    // An empty path tells callers to skip, as the real-models test does with GTEST_SKIP.
    return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

}  // namespace test
