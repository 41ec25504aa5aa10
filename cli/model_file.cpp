#include "cli/model_file.h"

#include "cli/command_failure.h"
#include "cli/file_system.h"
#include "framework/atomic_file.h"
#include "framework/file_path.h"
#include "model/model_format_exception.h"

void LoadModel(const std::filesystem::path& path, CModelImage& image)
{
    // Reading a pipe or a device could wait for ever, or never end.
    if (const std::optional<FileFacts> facts = FactsOf(path); facts && facts->kind == FileKind::other)
        throw CCommandFailure("is not a regular file");
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
        throw error;
    image.Load(file, ModelGenerations::ofpAndLater);
    file.Close();
    if (image.m_nSize == 0)
        throw CModelFormatException(CModelFormatException::damaged, FilePathText(path), "is empty, not an MLOD model");
}

void SaveModel(const CModelImage& image, const std::filesystem::path& target)
{
    CAtomicFile file(target);
    image.Write(file.GetFile());
    file.Commit();
}
