#pragma once

#include <filesystem>
#include <variant>

#include "model/config_file.h"
#include "model/model_image.h"

// The types of file that veltrane-cli reads: MLOD models and materials.
enum class FileType { model, material };

// A material is a file whose name ends in .rvmat, any letter case; every
// other file is taken for a model.
FileType FileTypeOf(const std::filesystem::path& path);
bool HasFileTypeExtension(const std::filesystem::path& path);

// A file that veltrane-cli works on, read by the walker of its type: its
// path slots are what the commands list, plan, edit and check, whatever the
// type.
class CLoadedFile {
public:
    // Loads the file at path, identified by its signatures, as the dialog's
    // Open does, closing it again at once. An empty model is refused: it
    // holds no model; and so is anything but a regular file, before it is opened.
    CLoadedFile(const std::filesystem::path& path, FileType type);
    CLoadedFile(const CLoadedFile&) = delete;
    CLoadedFile& operator=(const CLoadedFile&) = delete;

    FileType Type() const { return m_file.index() == 0 ? FileType::model : FileType::material; }
    const CPathDocument& Document() const;
    // The kinds of path its type holds.
    PathKinds Kinds() const;
    // Of a model, its image; of a material, its config file: null for the other type.
    const CModelImage* Model() const { return std::get_if<CModelImage>(&m_file); }
    const CConfigFile* Material() const { return std::get_if<CConfigFile>(&m_file); }

    // Carries out a replacement planned on Document(), all or nothing.
    bool ReplaceAllOrNothing(const CPathReplacement& plan);
    // Writes the file over target all or nothing.
    void Save(const std::filesystem::path& target) const;

private:
    std::variant<CModelImage, CConfigFile> m_file;
};
