/*
 * Loads a model or a material into one variant and routes document access, replacement and saving
 * to whichever it holds. The type is picked by the name's ending, a failed open is explained when
 * the path is not a regular file, and saving writes the whole file through CAtomicFile before
 * committing it.
 */
#include "cli/loaded_file.h"

#include "cli/command_failure.h"
#include "cli/file_system.h"
#include "framework/atomic_file.h"
#include "framework/file_path.h"
#include "model/model_format_exception.h"

namespace fs = std::filesystem;

namespace {

// The ending of a name, letter case aside.
bool EndsWith(const fs::path& path, std::string_view ending)
{
    // Only ASCII A to Z are folded, so ending must be given in lower case; e.g. "MODEL.RVMAT"
    // matches ".rvmat".
    const fs::path::string_type name = path.filename().native();
    if (name.size() < ending.size())
        return false;
    const auto* end = name.data() + name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const auto c = end[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[i])
            return false;
    }
    return true;
}

// The file opened for reading; the file layer refuses a pipe or a device,
// which could be read for ever, as it refuses a folder.
void OpenForReading(CFile& file, const fs::path& path)
{
    CFileException error;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
        return;
    // The path is looked at only after the open failed, to give a clearer reason for a file that
    // is not regular; otherwise the file layer's own error is raised.
    if (const std::optional<FileFacts> facts = FactsOf(path); facts && facts->kind == FileKind::other)
        throw CCommandFailure("is not a regular file");
    throw error;
}

}  // namespace

FileType FileTypeOf(const fs::path& path)
{
    return EndsWith(path, ".rvmat") ? FileType::material : FileType::model;
}

bool HasFileTypeExtension(const fs::path& path)
{
    return EndsWith(path, ".p3d") || EndsWith(path, ".rvmat");
}

CLoadedFile::CLoadedFile(const fs::path& path, FileType type)
{
    CFile file;
    OpenForReading(file, path);
    if (type == FileType::material) {
        m_file.emplace<CConfigFile>().Load(file, ConfigPaths::material);
    } else {
        // A default-constructed variant already holds a CModelImage, so a model needs no emplace.
        CModelImage& image = std::get<CModelImage>(m_file);
        image.Load(file, ModelGenerations::ofpAndLater, ModelIdentification::bySignatures);
        if (image.Size() == 0)
            throw CModelFormatException(CModelFormatException::damaged, FilePathText(path), "is empty, not an MLOD model");
    }
    file.Close();
}

const CPathDocument& CLoadedFile::Document() const
{
    // Both alternatives offer the same members, so std::visit calls them without naming the type.
    return std::visit([](const auto& file) -> const CPathDocument& { return file.Document(); }, m_file);
}

PathKinds CLoadedFile::Kinds() const
{
    return Type() == FileType::material ? kMaterialPathKinds : kModelPathKinds;
}

bool CLoadedFile::ReplaceAllOrNothing(const CPathReplacement& plan)
{
    return std::visit([&plan](auto& file) { return file.ReplaceAllOrNothing(plan); }, m_file);
}

void CLoadedFile::Save(const fs::path& target) const
{
    CAtomicFile file(target);
    std::visit([&file](const auto& held) { held.Write(file.GetFile()); }, m_file);
    file.Commit();
}
