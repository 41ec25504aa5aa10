/*
 * Loads and saves one model file, refusing a path that is not a regular file with a reason that
 * says what it is.
 */
#include "cli/model_file.h"

#include "cli/command_failure.h"
#include "framework/atomic_file.h"
#include "framework/file_path.h"
#include "model/model_format_exception.h"

void LoadModel(const std::filesystem::path& path, CModelImage& image)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        // The file layer refuses a pipe or a device, which could be read for ever, as it refuses a folder.
        const std::optional<FileFacts> facts = FactsOf(path);
        // A folder, or a path whose kind cannot be read, gets the file layer's own error instead
        // of a reason.
        if (const std::optional<std::string> reason = facts ? NotAFileReason(facts->kind) : std::nullopt)
            throw CCommandFailure(*reason);
        throw error;
    }
    image.Load(file, ModelGenerations::ofpAndLater);
    file.Close();
    // The check follows Close, so an empty file is closed before it is refused.
    if (image.m_nSize == 0)
        throw CModelFormatException(CModelFormatException::damaged, FilePathText(path), "is empty, not an MLOD model");
}

std::optional<std::string> NotAFileReason(FileKind kind)
{
    switch (kind) {
    case FileKind::regular:
    case FileKind::folder:
        return std::nullopt;
    case FileKind::device:
        return "is a device, not a file";
    case FileKind::pipe:
        return "is a pipe, not a file";
    case FileKind::linkLoop:
        return "is a link that points to itself";
    case FileKind::other:
        break;
    }
    // Reached for other and for any kind the switch does not list.
    return "is not a regular file";
}

void SaveModel(const CModelImage& image, const std::filesystem::path& target)
{
    CAtomicFile file(target);
    // Everything is written before Commit; an exception from Write leaves Commit unreached.
    image.Write(file.GetFile());
    file.Commit();
}
