/*
 * Tells file types by name and loads a file into one of four held forms: a model image, a config
 * file (for materials and configs), a prefix file, or a binarized model's raw bytes. The
 * constructor opens the file, picks the loader by type and closes it again. A model whose load
 * fails as binarized is taken whole as bytes when the caller reads binarized models. Document,
 * ReplaceAllOrNothing and Write dispatch through std::visit to whichever form is held.
 */
#include "cli/batch/loaded_file.h"

#include "cli/batch/command_failure.h"
#include "framework/platform/atomic_file.h"
#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"
#include "model/ascii_case.h"
#include "model/model_format_exception.h"

namespace fs = std::filesystem;

namespace {

// The name of a file with A-Z as a-z, as the names of the file types are
// compared (FoldedName, which folds every script's letters, serves names of
// the user's files).
std::string LowerAsciiName(const fs::path& path)
{
    std::string name = FilePathText(path.filename());
    for (char& c : name)
        c = LowerAscii(c);
    return name;
}

// The file opened for reading; the file layer refuses a pipe or a device,
// which could be read for ever, as it refuses a folder.
void OpenForReading(CFile& file, const fs::path& path)
{
    CFileException error;
    // Opening is tried first; the path's facts are looked at only on failure, to give a plainer
    // reason than the file layer's error.
    if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
        return;
    const std::optional<FileFacts> facts = FactsOf(path);
    // When the facts cannot be had, or the kind is regular or folder, the open's own error is
    // raised instead.
    if (const std::optional<std::string> reason = facts ? NotAFileReason(facts->kind) : std::nullopt)
        throw CCommandFailure(*reason);
    throw error;
}

// A file's document: a binarized model's bytes are one, with no slots.
struct DocumentOf {
    const CPathDocument& operator()(const CPathDocument& bytes) const { return bytes; }
    template <class File> const CPathDocument& operator()(const File& file) const { return file.Document(); }
};

}  // namespace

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
    return "is not a regular file";
}

std::optional<FileType> FileTypeNamed(const fs::path& path)
{
    // Example: MyFile.RVMAT lowers to myfile.rvmat and is a material; config names are exact apart
    // from the three endings.
    const std::string name = LowerAsciiName(path);
    if (name.ends_with(".p3d"))
        return FileType::model;
    if (name.ends_with(".rvmat"))
        return FileType::material;
    if (name == "$pboprefix$")
        return FileType::prefix;
    if (name == "config.cpp" || name == "config.bin" || name == "model.cfg" || name.ends_with(".hpp") ||
        name.ends_with(".h") || name.ends_with(".inc"))
        return FileType::config;
    return std::nullopt;
}

CLoadedFile::CLoadedFile(const fs::path& path, FileType type, FileTypes read, PathKinds listed) : m_type(type)
{
    CFile file;
    OpenForReading(file, path);
    // Materials and configs share CConfigFile and differ only in which paths count: every string
    // for a config.
    if (type == FileType::material || type == FileType::config) {
        m_file.emplace<CConfigFile>().Load(file, type == FileType::config ? ConfigPaths::everyString : ConfigPaths::material);
    } else if (type == FileType::prefix) {
        m_file.emplace<CPrefixFile>().Load(file);
    } else {
        // CModelImage is the variant's first alternative, so m_file already holds one and
        // LoadModel reads into it without emplacing.
        LoadModel(file, path, read.Has(FileType::binarizedModel), listed);
    }
    file.Close();
}

void CLoadedFile::LoadModel(CFile& file, const fs::path& path, bool binarizedRead, PathKinds listed)
{
    try {
        CModelImage& image = std::get<CModelImage>(m_file);
        image.Load(file, ModelGenerations::ofpAndLater, ModelIdentification::bySignatures, listed);
        if (image.Size() == 0)
            throw CModelFormatException(CModelFormatException::damaged, FilePathText(path), "is empty, not an MLOD model");
    } catch (const CModelFormatException& e) {
        // Any other format failure, or a binarized one when binarized models are not read, passes
        // on unchanged.
        if (!binarizedRead || e.m_cause != CModelFormatException::binarized)
            throw;
        // The whole file is taken as a buffer of its size, and the held form becomes a path
        // document with an empty slot list, so no path is found in it.
        const std::int32_t size = ModelFileSize(file);
        ModelBytes bytes{AllocateModelBuffer(size), size};
        CModelFileFeed(file, bytes.data.get(), static_cast<std::uint64_t>(size)).FillThrough(static_cast<std::uint64_t>(size));
        m_file.emplace<CPathDocument>(std::move(bytes), CSlotList());
        // With the new type, Kinds reports no path kinds.
        m_type = FileType::binarizedModel;
    }
}

const CPathDocument& CLoadedFile::Document() const
{
    return std::visit(DocumentOf(), m_file);
}

PathKinds CLoadedFile::Kinds() const
{
    switch (m_type) {
    case FileType::model:
        return kModelPathKinds;
    case FileType::material:
        return kMaterialPathKinds;
    case FileType::config:
        return PathKind::string;
    case FileType::prefix:
        return PathKind::prefix;
    case FileType::binarizedModel:
        // Matches the empty slot list of a binarized model.
        return {};
    }
    return {};
}

bool CLoadedFile::ReplaceAllOrNothing(const CPathReplacement& plan)
{
    return std::visit([&plan](auto& file) { return file.ReplaceAllOrNothing(plan); }, m_file);
}

void CLoadedFile::Write(CFile& file) const
{
    std::visit([&file](const auto& held) { held.Write(file); }, m_file);
}

void CLoadedFile::Save(const fs::path& target) const
{
    // Commit is reached only after Write returned without throwing.
    CAtomicFile file(target);
    Write(file.GetFile());
    file.Commit();
}
