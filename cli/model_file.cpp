#include "cli/model_file.h"

#include "cli/command_failure.h"
#include "cli/file_system.h"
#include "framework/atomic_file.h"
#include "framework/file_path.h"
#include "model/model_format_exception.h"

void LoadModel(const std::filesystem::path& path, CModelImage& image)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        // The file layer refuses a pipe or a device, which could be read for ever, as it refuses a folder.
        if (const std::optional<FileFacts> facts = FactsOf(path); facts && facts->kind == FileKind::other)
            throw CCommandFailure("is not a regular file");
        throw error;
    }
    image.Load(file, ModelGenerations::ofpAndLater, ModelIdentification::bySignatures);
    file.Close();
    if (image.Size() == 0)
        throw CModelFormatException(CModelFormatException::damaged, FilePathText(path), "is empty, not an MLOD model");
}

void SaveModel(const CModelImage& image, const std::filesystem::path& target)
{
    CAtomicFile file(target);
    image.Write(file.GetFile());
    file.Commit();
}
