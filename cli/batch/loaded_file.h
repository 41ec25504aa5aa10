#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

#include "framework/platform/file_system.h"
#include "model/config_file.h"
#include "model/model_image.h"
#include "model/prefix_file.h"

// The types of file that veltrane-cli reads: MLOD models, materials,
// configs and the $PBOPREFIX$ files of addons. A command that reads
// binarized models reads a .p3d that turns out to be one as its bytes alone,
// with no paths; the others refuse it.
enum class FileType { model, material, config, prefix, binarizedModel };

// A set of file types.
class FileTypes {
public:
    constexpr FileTypes(std::initializer_list<FileType> types)
    {
        for (const FileType type : types)
            m_bits |= Bit(type);
    }
    constexpr bool Has(FileType type) const { return (m_bits & Bit(type)) != 0; }

private:
    static constexpr unsigned Bit(FileType type) { return 1u << static_cast<unsigned>(type); }
    unsigned m_bits = 0;
};

// Why a path of kind is neither read nor written, as said after the path:
// "is a device, not a file"; nothing for a regular file or a folder.
std::optional<std::string> NotAFileReason(FileKind kind);

// The type of a file by its name, any letter case: a material ends in
// .rvmat; a config is config.cpp, config.bin, model.cfg or ends in .hpp, .h
// or .inc; a prefix file is $PBOPREFIX$; a model ends in .p3d. Nothing for
// any other name.
std::optional<FileType> FileTypeNamed(const std::filesystem::path& path);

// A file that veltrane-cli works on, read by the walker of its type: its
// path slots are what the commands list, plan, edit and check, whatever the
// type.
class CLoadedFile {
public:
    // Loads the file at path as its type is read, a model identified by its
    // signatures, as the dialog's Open does, closing it again at once. An
    // empty model is refused: it holds no model; and so is anything but a
    // regular file, before it is opened. A binarized model is refused unless
    // the types read include binarized models. A model's distinct paths of
    // the kinds listed are gathered as it is walked.
    CLoadedFile(const std::filesystem::path& path, FileType type, FileTypes read, PathKinds listed = {});
    CLoadedFile(const CLoadedFile&) = delete;
    CLoadedFile& operator=(const CLoadedFile&) = delete;

    FileType Type() const { return m_type; }
    const CPathDocument& Document() const;
    // The kinds of path its type holds.
    PathKinds Kinds() const;
    // Of a model, its image; of a material or a config, its config file;
    // null for the other types.
    const CModelImage* Model() const { return std::get_if<CModelImage>(&m_file); }
    const CConfigFile* Config() const { return std::get_if<CConfigFile>(&m_file); }

    // Carries out a replacement planned on Document(), all or nothing.
    bool ReplaceAllOrNothing(const CPathReplacement& plan);
    // Writes the whole file at the position of file.
    void Write(CFile& file) const;
    // Writes the file over target all or nothing.
    void Save(const std::filesystem::path& target) const;

private:
    void LoadModel(CFile& file, const std::filesystem::path& path, bool binarizedRead, PathKinds listed);

    FileType m_type;
    std::variant<CModelImage, CConfigFile, CPrefixFile, CPathDocument> m_file;  // a binarized model's bytes alone
};
